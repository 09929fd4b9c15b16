#include "platform/platform_components.hpp"

#include "platform/core/component_registry.hpp"

namespace lr {

void RegisterPlatformComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
}

}  // namespace lr
