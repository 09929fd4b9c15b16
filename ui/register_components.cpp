#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"
#include "ui/game_launcher.hpp"
#include "ui/main_canvas.hpp"

namespace lr {

void RegisterUiComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<MainCanvas>();
    registry.Add<GameLauncher>();
}

}  // namespace lr
