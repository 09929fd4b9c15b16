// The engine's service components are registered under their type names and carry every authored
// field into instances of a template.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/animation/animation_controller.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/platform_components.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/follow_camera.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/renderer.hpp"

namespace lr {
namespace {

// Checks that components can be made by name and that a template's settings reach its instances.
// The first test fills the global registry, creates a component for each listed name and compares
// the name it reports. The second builds a two-object template in a scene, instantiates it and
// compares the copy with the template, field by field or through the state that a field leads to.
// Registration has to come before creation by name.
TEST(ServiceComponents, RegisteredUnderTheirTypeNames) {
    RegisterPlatformComponents();
    const std::string_view names[] = {FloatingJoystick::kTypeName, Camera::kTypeName,
                                      FollowCamera::kTypeName,     Renderer::kTypeName,
                                      ParticleEffect::kTypeName,   AnimationController::kTypeName,
                                      AudioSource::kTypeName};
    for (const std::string_view name : names) {
        const auto made = ComponentRegistry::Global().Create(name);
        // Stops at a missing registration, since the next line dereferences the result.
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->TypeName(), name);
    }
}

TEST(ServiceComponents, InstancesCopyEveryAuthoredField) {
    Context context;
    Scene& scene = context.scene();
    auto proto = scene.CreatePrototype("Leader");
    // A child inside the template gives the copy a tree, so that references between its objects
    // can be tested too.
    GameObject* body = scene.CreatePrototypeChild(*proto, "Body");

    auto* stick = proto->AddComponent<FloatingJoystick>();
    stick->radius = 64.0f;
    stick->deadZone = 0.15f;
    auto* rig = proto->AddComponent<FollowCamera>();
    // Points from the root to a child of the same template. A plain pointer copy would leave the
    // instance following the template's body.
    rig->target = body;
    rig->followOffset = {1, 2, 3};
    rig->damping = 0.3f;
    rig->lookAtTarget = false;
    auto* cam = proto->AddComponent<Camera>();
    cam->fieldOfView = 45.0f;
    cam->screenWidth = 1080.0f;
    cam->isMain = false;
    auto* look = body->AddComponent<Renderer>();
    look->materialColor = {0.1f, 0.2f, 0.3f, 1.0f};
    look->mesh = MeshKind::Capsule;
    look->size = {0.5f, 2.0f, 0.5f};
    auto* fx = body->AddComponent<ParticleEffect>();
    fx->duration = 2.5f;
    fx->loop = true;
    // With looping on, an effect that started by mistake would not simply run out before the check
    // below.
    fx->playOnAwake = false;
    auto* anim = body->AddComponent<AnimationController>();
    anim->defaultState = "CarryIdle";
    anim->SetSpeed(1.75f);
    auto* voice = body->AddComponent<AudioSource>();
    voice->clip = "cheer";
    voice->volume = 0.4f;
    voice->pitch = 1.3f;

    GameObject* copy = scene.Instantiate(*proto);
    ASSERT_NE(copy, nullptr);
    // Body is the template's only child, so it is child 0 of the copy.
    GameObject* copyBody = &copy->transform().GetChild(0)->gameObject();

    const auto* s = copy->GetComponent<FloatingJoystick>();
    // Comparing with the template's own fields, not with repeated literals, keeps the expectations
    // right when the authored values above are changed.
    EXPECT_EQ(s->radius, stick->radius);
    EXPECT_EQ(s->deadZone, stick->deadZone);
    const auto* r = copy->GetComponent<FollowCamera>();
    EXPECT_EQ(r->target.Get(), copyBody) << "a reference inside the tree points at the copy";
    EXPECT_EQ(r->followOffset, rig->followOffset);
    EXPECT_EQ(r->damping, rig->damping);
    EXPECT_EQ(r->lookAtTarget, rig->lookAtTarget);
    const auto* c = copy->GetComponent<Camera>();
    EXPECT_EQ(c->fieldOfView, cam->fieldOfView);
    EXPECT_EQ(c->screenWidth, cam->screenWidth);
    EXPECT_EQ(c->isMain, cam->isMain);
    const auto* l = copyBody->GetComponent<Renderer>();
    EXPECT_EQ(l->materialColor, look->materialColor);
    EXPECT_EQ(l->mesh, look->mesh);
    EXPECT_EQ(l->size, look->size);
    const auto* f = copyBody->GetComponent<ParticleEffect>();
    EXPECT_EQ(f->duration, fx->duration);
    EXPECT_EQ(f->loop, fx->loop);
    EXPECT_FALSE(f->isPlaying()) << "no play on creation when not asked";
    const auto* a = copyBody->GetComponent<AnimationController>();
    // Reads the running state and not defaultState, so the name has to be copied and also be
    // applied when the instance is created.
    EXPECT_EQ(a->currentState(), "CarryIdle") << "starts in its authored default state";
    EXPECT_EQ(a->speed(), anim->speed());
    const auto* v = copyBody->GetComponent<AudioSource>();
    EXPECT_EQ(v->clip, voice->clip);
    EXPECT_EQ(v->volume, voice->volume);
    EXPECT_EQ(v->pitch, voice->pitch);
}

}  // namespace
}  // namespace lr
