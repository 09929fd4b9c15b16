#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"
#include "support/tween_manual_time.hpp"

namespace lr {

void RegisterSupportComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<TweenManualTime>();
}

}  // namespace lr
