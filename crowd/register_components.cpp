/*
 * Adds the leader, crowd member and camera manager component types to the one global registry, in
 * that order, each time its function is called.
 */
#include "crowd/camera_manager.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"

namespace lr {

void RegisterCrowdComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<CrowdLeader>();
    registry.Add<CrowdEntity>();
    registry.Add<CameraManager>();
}

}  // namespace lr
