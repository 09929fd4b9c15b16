#include "platform/platform_components.hpp"

#include "platform/animation/animation_controller.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/follow_camera.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr {

void RegisterPlatformComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<FloatingJoystick>();
    registry.Add<Camera>();
    registry.Add<FollowCamera>();
    registry.Add<Renderer>();
    registry.Add<ParticleEffect>();
    registry.Add<AnimationController>();
    registry.Add<AudioSource>();
    registry.Add<Canvas>();
    registry.Add<UiText>();
    registry.Add<UiImage>();
    registry.Add<UiButton>();
}

}  // namespace lr
