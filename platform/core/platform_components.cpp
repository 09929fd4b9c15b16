/*
 * Adds the platform's own component types, from rigid bodies to UI anchors, to the global
 * component registry. Nothing here runs during static initialisation: the types are added when
 * RegisterPlatformComponents is called. Each type is passed as a template argument, so a new
 * component needs both its header included above and an Add line in the list.
 */
#include "platform/platform_components.hpp"

#include "platform/animation/animation_controller.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/follow_camera.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_anchor.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr {

void RegisterPlatformComponents() {
    // Bound by reference, so the additions reach the global registry itself. Nothing here
    // remembers an earlier call: calling again runs the whole list again.
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<RigidBody>();
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<FloatingJoystick>();
    registry.Add<NavMeshAgent>();
    registry.Add<NavMeshObstacle>();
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
    registry.Add<UiAnchor>();
}

}  // namespace lr
