/*
 * Moves follow rigs towards their targets from one phase hook per context. Awake lists the rig,
 * and the hook drops destroyed rigs and calls Follow on the active ones. Follow either snaps or
 * covers part of the gap, and both ways end in Place, which also turns the rig.
 */
#include "platform/render/follow_camera.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"

namespace lr {

namespace {

// Moves every follow camera of the context once a frame, after all late steps.
struct FollowCameraStatics {
    explicit FollowCameraStatics(Context& context) {
        // The hook captures this, so the statics object must stay at its address for as long as
        // the hook can run.
        context.AddPhaseHook(FramePhase::AfterLate, [this, &context] { Step(context.time().deltaTime); });
    }
    void Step(float dt) {
        std::erase_if(rigs, [](const Ref<FollowCamera>& r) { return !r; });
        for (const Ref<FollowCamera>& r : rigs) {
            if (r->IsActiveAndEnabled()) {
                r->Follow(dt);
            }
        }
    }
    std::vector<Ref<FollowCamera>> rigs;
};

}  // namespace

void FollowCamera::VisitFields(FieldVisitor& v) {
    Visit(v, "target", target);
    Visit(v, "followOffset", followOffset);
    Visit(v, "damping", damping, InRange(0.0, 100.0));
    Visit(v, "lookAtTarget", lookAtTarget);
}

void FollowCamera::Awake() {
    context().Statics<FollowCameraStatics>().rigs.emplace_back(this);
}

Vec3 FollowCamera::DesiredPosition() const {
    const GameObject* t = target.Get();
    return t != nullptr ? t->transform().position() + followOffset : transform().position();
}

void FollowCamera::Follow(float dt) {
    if (!target) {
        return;
    }
    // A damping of zero must snap, as the blend below divides by it.
    if (!placed_ || !(damping > 0.0f)) {
        SnapToTarget();
        return;
    }
    // Exponential catch-up: the same path whatever the frame rate.
    const float blend = 1.0f - std::exp(-dt / damping);
    const Vec3 now = transform().position();
    // With damping 0.5, a step of 0.5 covers about 63% of the gap to a still target, and two steps
    // of 0.25 cover the same.
    Place(now + (DesiredPosition() - now) * blend);
}

void FollowCamera::SnapToTarget() {
    if (!target) {
        return;
    }
    placed_ = true;
    Place(DesiredPosition());
}

void FollowCamera::Place(const Vec3& position) {
    transform().SetPosition(position);
    const GameObject* t = target.Get();
    if (lookAtTarget && t != nullptr) {
        // Aims from the new position, so a rig lagging behind still faces its target.
        transform().SetRotation(Quat::LookRotation(t->transform().position() - position));
    }
}

}  // namespace lr
