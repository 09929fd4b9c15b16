// The last stretch of a prop's life after its travel to the pit: the throw (squash, stretch, launch), the
// carriers' recovery and the cash-out. The three throw tweens are chained by their completions and
// never stored; each callback holds the prop weakly, so a prop destroyed mid-throw ends quietly.
#include "carry/carry_object.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "support/match_trace.hpp"
#include "support/object_pool.hpp"
#include "support/sound_manager.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"

namespace lr {

namespace {

constexpr Vec3 kUnitScale{1.0f, 1.0f, 1.0f};
constexpr float kTumbleTorque = 100.0f;

// Puts the prop at a height (keeping x and z) and a scale, through its body when it has one.
void SetThrowPose(CarryObject& prop, float height, const Vec3& scale) {
    Transform& tr = prop.transform();
    // Height is the only coordinate that changes here: x and z are read back from the prop's
    // current place. DragTo moves the rigid body when there is one, while the scale is written
    // straight to the transform.
    const Vec3 p = tr.position();
    prop.DragTo({p.x, height, p.z});
    tr.SetLocalScale(scale);
}

}  // namespace

void CarryObject::Throw() {
    // ThrowTrigger calls this every frame for each prop in its zone, so only a prop in
    // TravellingToPit may pass. Once the state is Throwing, later calls return here, and Update
    // stops walking carriers and moving the prop, which leaves the pose to the throw phases.
    if (!movingToHole()) {
        return;
    }
    RunPhase(*this, squashTime, &CarryObject::SquashUpdate, &CarryObject::SquashComplete);
    Advance(PropState::Throwing);
}

void CarryObject::SquashUpdate(float t) {
    const float s = Clamp01(t);
    const float top = originalY + LootrunManager::CarryHeight(context());
    // Falls from carrying height back to the height the prop stood at in Awake. With originalY 0
    // and a carry height of 2, s = 0.25 gives 2 + 0.25 * (0 - 2) = 1.5.
    SetThrowPose(*this, top + s * (originalY - top), kUnitScale + (squashScale - kUnitScale) * s);
    for (const Ref<CrowdEntity>& ref : carriers) {
        if (CrowdEntity* c = ref.Get(); c != nullptr && c->visual) {
            // LiftUpdate passes 1 - t to straighten the carriers; here t runs forwards, so they go
            // through the same squash in reverse.
            c->visual->SetLocalScale(c->SquashScale(t));
        }
    }
}

void CarryObject::SquashComplete() {
    RunPhase(*this, stretchTime, &CarryObject::StretchUpdate, &CarryObject::StretchComplete);
    const Vec3 u = angleToHole();
    // Dropping y keeps the carriers upright even when the target lies below the prop. One turn is
    // enough, because MoveCarriers no longer runs to face them towards the prop.
    const Quat facePit = Quat::LookRotation({u.x, 0.0f, u.z});
    for (const Ref<CrowdEntity>& ref : carriers) {
        if (CrowdEntity* c = ref.Get()) {
            if (AnimationController* anim = c->animCtrl.Get()) {
                anim->Play("Throw");
            }
            c->transform().SetLocalRotation(facePit);
        }
    }
}

void CarryObject::StretchUpdate(float t) {
    const float s = Clamp01(t);
    // Starts at originalY and squashScale, exactly where SquashUpdate ended, so the pose doesn't
    // jump between phases. With the default squashScale, s = 0.5 gives a y scale of 0.75 + 0.25 *
    // 0.5 = 0.875.
    SetThrowPose(*this, originalY + s * LootrunManager::ThrowHeight(context()),
                 squashScale + (kUnitScale - squashScale) * s);
    for (const Ref<CrowdEntity>& ref : carriers) {
        if (CrowdEntity* c = ref.Get(); c != nullptr && c->visual) {
            c->visual->SetLocalScale(c->StretchScale(s));
        }
    }
}

void CarryObject::StretchComplete() {
    // CashOutTrigger pays only for a prop in this state, so entering its volume before this point
    // has no effect.
    Advance(PropState::Thrown);
    // The prop alone goes on the thrown layer; its children keep theirs.
    const int thrownLayer = context().layers().IndexOf("ThrownObject");
    if (thrownLayer >= 0) {
        gameObject().SetLayer(thrownLayer);
    }
    if (Collider* c = coll.Get()) {
        // Lift made the collider a trigger so that the prop could be carried; it has to be solid
        // again to land and bounce.
        c->SetTrigger(false);
    }
    const Vec3 u = angleToHole();
    const float f = throwForce;
    if (RigidBody* body = rb.Get()) {
        body->isKinematic = false;
        body->useGravity = true;
        // The upward push is always twice throwForce, whatever the direction to the pit, while a
        // steep target weakens the level push. With u = (0.6, -0.8, 0) and throwForce 6 the
        // impulse is (3.6, 12, 0).
        body->AddImpulse({u.x * f, 2.0f * f, u.z * f});
        body->AddTorque(context().random().InsideUnitSphere() * kTumbleTorque, ForceMode::Force);
    }
    const CrowdLeader* lifter = owner.Get();
    MatchTrace::Of(context()).Event(
        "throw", {{"player", lifter != nullptr ? lifter->playerID : -1}, {"value", value}});
    if (lifter != nullptr && lifter->playerID == 0) {
        const float loudness =
            LootrunManager::CarrierPercent(context(), static_cast<float>(carriersRequired));
        SoundManager::PlaySound(context(), SoundEffect::Throw, SoundOptions::Shaped(loudness));
    }
    RunPhase(*this, recoverTime, &CarryObject::RecoverUpdate, &CarryObject::RecoverComplete);
}

void CarryObject::RecoverUpdate(float t) {
    for (const Ref<CrowdEntity>& ref : carriers) {
        if (CrowdEntity* c = ref.Get(); c != nullptr && c->visual) {
            c->visual->SetLocalScale(c->RecoverScale(t));
        }
    }
}

void CarryObject::RecoverComplete() {
    // Waits until the carriers have recovered their shape, since AbandonObject empties the list
    // that the phases walk through. It leaves owner set, so a prop that lands later can still be
    // credited.
    AbandonObject();
}

void CarryObject::ShrinkAway() {
    if (cashedOut) {
        return;
    }
    // Set before any payment or effect, so another entry during shrinkDelay or the shrink itself
    // returns above.
    cashedOut = true;
    if (GameObject* burst = ObjectPool::GetParticleObject(context(), ParticleObject::CashBurst)) {
        burst->transform().SetLocalScale(
            kUnitScale * LootrunManager::BurstSize(context(), static_cast<float>(carriersRequired)));
        burst->transform().SetPosition(transform().position());
    }
    const CrowdLeader* lifter = owner.Get();
    const int player = lifter != nullptr ? lifter->playerID : -1;
    // If the owner no longer exists, nobody is paid, but the burst, the trace event and the
    // shrinking still go ahead.
    if (lifter != nullptr) {
        LootrunManager::AddCashValue(context(), value, player);
    }
    MatchTrace& trace = MatchTrace::Of(context());
    // Standings count the props that paid: none after the level's end.
    if (player >= 0 && LootrunManager::levelInProgress(context())) {
        trace.Tally(player).propsCashedOut += 1;
    }
    trace.Event("cashOut", {{"player", player}, {"value", value}, {"carriers", carriersRequired}});

    // The delay and the shrink both outlast this call, so the callbacks hold a weak reference and
    // check it again each time.
    const Ref<GameObject> prop(&gameObject());
    After(*this, shrinkDelay, [prop](Object*) {
        GameObject* obj = prop.Get();
        if (obj == nullptr) {
            return;
        }
        Context& context = obj->context();
        context.tweens().Scale(*obj, {}, LootrunManager::ShrinkTime(context)).setOnComplete([prop] {
            if (GameObject* o = prop.Get()) {
                // The prop is switched off rather than destroyed.
                o->SetActive(false);
            }
        });
    });
}

}  // namespace lr
