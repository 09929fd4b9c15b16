#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"
#include "ui/main_canvas.hpp"

namespace lr {

void RegisterUiComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<MainCanvas>();
}

}  // namespace lr
