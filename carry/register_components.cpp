/*
 * Registers the carrying components with the global component registry and offers the prop's
 * obstacle fitting as a named authoring command, so both are available only after this function
 * has run.
 */
#include "carry/carry_object.hpp"
#include "carry/cash_out_trigger.hpp"
#include "carry/throw_trigger.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/level/authoring.hpp"
#include "support/game_components.hpp"

namespace lr {

void RegisterCarryComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<ThrowTrigger>();
    registry.Add<CashOutTrigger>();
    registry.Add<CarryObject>();
    // Only logs what is missing, so it never fails the command.
    AuthoringRegistry::Global().Add<CarryObject>("UpdateNavigationObstacle",
                                                 [](CarryObject& prop, AuthoringContext&) {
                                                     // The authoring context goes unused because the prop
                                                     // looks up its own collider and obstacle.
                                                     prop.UpdateNavigationObstacle();
                                                     return true;
                                                 });
}

}  // namespace lr
