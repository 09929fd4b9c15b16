/*
 * Adds seven component types to the global registry in one explicit call, so registration happens
 * when the caller chooses and not during static initialisation. A new type to be registered here
 * needs its own Add line.
 */
#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"
#include "support/layer_detector.hpp"
#include "support/object_pool.hpp"
#include "support/poolable_particle.hpp"
#include "support/simple_rotation.hpp"
#include "support/sound_manager.hpp"
#include "support/theme_manager.hpp"
#include "support/tween_manual_time.hpp"

namespace lr {

void RegisterSupportComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<SoundManager>();
    registry.Add<ObjectPool>();
    registry.Add<PoolableParticle>();
    registry.Add<TweenManualTime>();
    registry.Add<SimpleRotation>();
    registry.Add<LayerDetector>();
    registry.Add<ThemeManager>();
}

}  // namespace lr
