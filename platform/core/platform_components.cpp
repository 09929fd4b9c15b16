#include "platform/platform_components.hpp"

#include "platform/core/component_registry.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr {

void RegisterPlatformComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<Canvas>();
    registry.Add<UiText>();
    registry.Add<UiImage>();
    registry.Add<UiButton>();
}

}  // namespace lr
