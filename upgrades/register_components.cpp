/*
 * Adds the purchase dome and its label to the global component registry, which holds them by type.
 */
#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"
#include "upgrades/dome_ui.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr {

void RegisterUpgradeComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<PurchaseZone>();
    registry.Add<DomeUI>();
}

}  // namespace lr
