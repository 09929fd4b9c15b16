/*
 * Adds the level manager's component type to the global component registry when the function is
 * called.
 */
#include "match/lootrun_manager.hpp"
#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"

namespace lr {

void RegisterMatchComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<LootrunManager>();
}

}  // namespace lr
