/*
 * Makes AILeader known to the global component registry, through one call that adds it.
 */
#include "ai/ai_leader.hpp"
#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"

namespace lr {

void RegisterAiComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<AILeader>();
}

}  // namespace lr
