#include "carry/cash_out_trigger.hpp"
#include "carry/throw_trigger.hpp"
#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"

namespace lr {

void RegisterCarryComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<ThrowTrigger>();
    registry.Add<CashOutTrigger>();
}

}  // namespace lr
