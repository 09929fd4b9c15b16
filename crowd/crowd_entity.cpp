/*
 * Keeps a crowd member's run and carry flags in step with its animations, works out its body poses
 * and moves it. A member is listed in TargetSearch from Awake to OnDestroy. Joining is indirect:
 * ClaimGuy only passes the member to the leader's AddToCrowd and leaves the leader field alone.
 */
#include "crowd/crowd_entity.hpp"

#include <algorithm>

#include "crowd/crowd_leader.hpp"
#include "crowd/target_search.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/renderer.hpp"

namespace lr {

void CrowdEntity::VisitFields(FieldVisitor& v) {
    Visit(v, "visual", visual);
    Visit(v, "render", render);
    Visit(v, "animCtrl", animCtrl);
    Visit(v, "animSpeedLimits", animSpeedLimits);
    Visit(v, "gracePeriod", gracePeriod);
    Visit(v, "payWall", payWall);
    Visit(v, "squashScale", squashScale);
    Visit(v, "stretchScale", stretchScale);
}

void CrowdEntity::Awake() {
    rb_ = gameObject().GetComponent<RigidBody>();
    TargetSearch::Of(context()).AddMember(*this);
}

void CrowdEntity::OnDestroy() {
    // Asking first keeps Of from being called once the search's statics are gone from the context.
    if (context().HasStatics<TargetSearch>()) {
        TargetSearch::Of(context()).RemoveMember(*this);
    }
}

void CrowdEntity::ClaimGuy(CrowdLeader* newLeader) {
    if (leader || newLeader == nullptr) {
        return;
    }
    // Already waiting to join this leader (a starting member met in passing when the level starts
    // before the first late step): one member, counted once.
    if (std::find(newLeader->toAdd.begin(), newLeader->toAdd.end(), this) != newLeader->toAdd.end()) {
        return;
    }
    newLeader->AddToCrowd(this, true);
}

void CrowdEntity::ToggleRun(bool on) {
    if (on && !running) {
        running = true;
        // Drawn before the controller is looked up, so each start uses one random number with or
        // without an animation.
        const float v = context().random().Value();
        // With limits 0.8 and 1.2, a draw of 0.5 gives speed 1.0.
        if (AnimationController* anim = animCtrl.Get()) {
            // A fresh speed each start, so members do not run in step.
            anim->SetSpeed(animSpeedLimits.x + (animSpeedLimits.y - animSpeedLimits.x) * v);
            if (carrying) {
                anim->Play("CarryJog");
            } else {
                anim->SetTrigger("Jog");
            }
        }
    } else if (!on && running) {
        running = false;
        if (AnimationController* anim = animCtrl.Get()) {
            if (carrying) {
                anim->Play("CarryIdle");
            } else {
                anim->SetTrigger("Idle");
            }
        }
    }
}

void CrowdEntity::ToggleCarry(bool on) {
    // Stored even without a controller, because ToggleRun reads it to choose between the carry
    // states and the plain triggers.
    carrying = on;
    if (AnimationController* anim = animCtrl.Get()) {
        anim->Play(on ? "CarryJog" : "Jog");
    }
}

Vec3 CrowdEntity::SquashScale(float t) const {
    // With the default squashScale (2, 0.5, 2), t = 0.5 gives (1.5, 0.75, 1.5).
    return Lerp(Vec3{1.0f, 1.0f, 1.0f}, squashScale, t);
}

Vec3 CrowdEntity::StretchScale(float t) const {
    // Begins at the scale where the squash ends, so the two poses join without a jump.
    return Lerp(squashScale, stretchScale, t);
}

Vec3 CrowdEntity::RecoverScale(float t) const {
    return Lerp(stretchScale, Vec3{1.0f, 1.0f, 1.0f}, t);
}

void CrowdEntity::MoveTo(const Vec3& position) {
    if (RigidBody* body = rb_.Get()) {
        body->MovePosition(position);
    } else {
        transform().SetPosition(position);
    }
}

}  // namespace lr
