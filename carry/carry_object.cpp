#include "carry/carry_object.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "crowd/target_search.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/core/float_math.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "support/match_trace.hpp"
#include "support/sound_manager.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"

namespace lr {

void CarryObject::VisitFields(FieldVisitor& v) {
    Visit(v, "value", value);
    Visit(v, "carriersRequired", carriersRequired, InRange(0, 300));
    Visit(v, "gatherRadius", gatherRadius, InRange(0, 1e9));
    Visit(v, "minDistanceToPoint", minDistanceToPoint);
    Visit(v, "throwForce", throwForce);
    Visit(v, "randomizeVisual", randomizeVisual);
    Visit(v, "visuals", visuals);
    Visit(v, "shrinkDelay", shrinkDelay, InRange(0, 1e9));
}

void CarryObject::Awake() {
    if (randomizeVisual && !visuals.empty()) {
        const int pick = context().random().Range(0, static_cast<int>(visuals.size()));
        for (size_t i = 0; i < visuals.size(); ++i) {
            if (GameObject* look = visuals[i].Get()) {
                look->SetActive(static_cast<int>(i) == pick);
            }
        }
    }

    const auto n = static_cast<size_t>(carriersRequired > 0 ? carriersRequired : 0);
    carriers.reserve(n);  // room for every carrier, so a dispatch mid-match allocates nothing
    CheckedIn.assign(n, false);
    timers.assign(n, 0.0f);
    startPositions.assign(n, Vec3{});
    maxTimes.assign(n, 0.0f);
    faced_.assign(n, Faced{});
    pinnedTurns_.reserve(n);

    Transform& self = transform();
    const Vec3 pivot = self.position();
    originalY = pivot.y;

    // Lock-on points evenly on a level circle round the pivot, the first on +x, going towards +z.
    lockOnPoints.clear();
    const float step = n > 0 ? 6.2831855f / static_cast<float>(n) : 0.0f;
    float a = 0.0f;
    Scene& scene = context().scene();
    for (size_t k = 0; k < n; ++k) {
        GameObject* point = scene.CreateObject("Target_" + std::to_string(k));
        point->transform().SetPosition(pivot + Vec3{gatherRadius * Cos(a), 0.0f, gatherRadius * Sin(a)});
        point->transform().SetParent(&self, true);
        lockOnPoints.emplace_back(&point->transform());
        timers[k] = 0.0f;
        a += step;
    }

    rb = gameObject().GetComponent<RigidBody>();
    coll = gameObject().GetComponent<Collider>();
    obst = gameObject().GetComponent<NavMeshObstacle>();
    TargetSearch::Of(context()).AddProp(*this);
}

void CarryObject::Start() {
    LootrunManager::RegisterObject(context(), this, true);
}

void CarryObject::OnDestroy() {
    // Tween callbacks refer to this object; the registry must not list a dead prop.
    liftTween.Cancel(context().tweens());
    LootrunManager::RegisterObject(context(), this, false);
    if (context().HasStatics<TargetSearch>()) {
        TargetSearch::Of(context()).RemoveProp(*this);
    }
}

void CarryObject::Update() {
    if (throwingObject()) {
        return;
    }
    if (!carriers.empty()) {
        MoveCarriers();
    }
    if (movingToHole()) {
        MoveToHole();
    }
}

void CarryObject::AssignToObject(CrowdEntity* entity) {
    if (entity == nullptr || carrierIdx >= carriersRequired) {
        return;  // every lock-on point is taken
    }
    carriers.emplace_back(entity);
    Advance(PropState::Claimed);
    LootrunManager::RegisterObject(context(), this, false);  // claimed: no longer offered to computer players

    const auto k = static_cast<size_t>(carrierIdx);
    startPositions[k] = entity->transform().position();
    const Transform* point = lockOnPoints[k].Get();
    const Vec3 p = point != nullptr ? point->position() : startPositions[k];
    maxTimes[k] = LootrunManager::AssignTime(context(), HorizontalDistance(startPositions[k], p));
    ++carrierIdx;
}

void CarryObject::PlaceCarrier(CrowdEntity& carrier, const Vec3& position) const {
    carrier.MoveTo(position);
}

Vec3 CarryObject::DirectionToProp(const CrowdEntity& carrier, const Vec3& propPosition) {
    Vec3 d = Normalized(propPosition - carrier.transform().position());
    d.y = 0.0f;
    return d;
}

void CarryObject::FaceObject(CrowdEntity& carrier, size_t k, const Vec3& propPosition) {
    carrier.transform().SetLocalRotation(Facing(k, DirectionToProp(carrier, propPosition)));
}

Quat CarryObject::Facing(size_t k, const Vec3& d) {
    if (k >= faced_.size()) {
        return Quat::LookRotation(d);
    }
    Faced& f = faced_[k];
    // Compared bit for bit: directions that differ only in the sign of a zero may turn otherwise.
    if (!f.known || std::memcmp(&f.direction, &d, sizeof(Vec3)) != 0) {
        f.known = true;
        f.direction = d;
        f.rotation = Quat::LookRotation(d);
    }
    return f.rotation;
}

void CarryObject::MoveCarriers() {
    const float dt = context().time().deltaTime;
    const size_t walking = std::min({carriers.size(), static_cast<size_t>(carrierIdx), lockOnPoints.size()});
    // Where the prop stands, read once for all its carriers: moving and turning them leaves it
    // where it is (only the lift, below, moves it).
    Vec3 propPosition = transform().position();
    for (size_t k = 0; k < walking; ++k) {
        CrowdEntity* c = carriers[k].Get();
        const Transform* point = lockOnPoints[k].Get();
        if (c == nullptr || point == nullptr) {
            continue;
        }
        const Vec3 p = point->position();
        const Vec3 cp = c->transform().position();
        const Vec3 target{p.x, cp.y, p.z};
        if (CheckedIn[k]) {
            // Pinned to its point, so it follows the prop wherever it moves or turns.
            PlaceCarrier(*c, target);
            pinnedTurns_.push_back({&c->transform(), k, DirectionToProp(*c, propPosition), Quat{}});
            continue;
        }
        const Vec3 dir = Normalized(target - cp);
        timers[k] += dt;
        const float t = maxTimes[k] > 0.0f ? timers[k] / maxTimes[k] : 1.0f;
        // Interpolated afresh each frame towards the point's current place, so the carrier arrives
        // exactly when its walk-in time is up even if the prop has moved.
        PlaceCarrier(*c, startPositions[k] + (target - startPositions[k]) * Clamp01(t));
        c->transform().SetLocalRotation(Facing(k, dir));
        c->ToggleRun(true);
        if (t >= 1.0f) {
            c->ToggleRun(false);
            if (AnimationController* anim = c->animCtrl.Get()) {
                anim->Play("GoToLift");
            }
            CheckedIn[k] = true;
            FaceObject(*c, k, propPosition);
            if (Transform* body = c->visual.Get()) {
                body->SetLocalScale(c->SquashScale(1.0f));
            }
            if (AllCheckedIn() && !beingCarried() && !liftTween.isTweening(context().tweens())) {
                Lift();
                propPosition = transform().position();
            }
        }
    }
    // The pinned carriers' turns, worked out together once they are all placed: each depends on
    // its own direction only, so the processor overlaps their square roots and divisions. They
    // are set in the order the carriers were placed.
    for (PinnedTurn& turn : pinnedTurns_) {
        turn.rotation = Facing(turn.k, turn.direction);
    }
    for (const PinnedTurn& turn : pinnedTurns_) {
        turn.carrier->SetLocalRotation(turn.rotation);
    }
    pinnedTurns_.clear();
}

bool CarryObject::beingLifted() const {
    return liftTween.isTweening(context().tweens());
}

bool CarryObject::AllCheckedIn() const {
    for (const bool in : CheckedIn) {
        if (!in) {
            return false;
        }
    }
    return true;
}

void CarryObject::Lift() {
    Advance(PropState::Lifting);
    if (Collider* c = coll.Get()) {
        c->SetTrigger(true);
    }
    if (RigidBody* body = rb.Get()) {
        body->isKinematic = false;
    }
    if (NavMeshObstacle* o = obst.Get()) {
        o->enabled = false;  // computer leaders' paths may cross where it stood
    }
    for (const auto& carrier : carriers) {
        if (CrowdEntity* c = carrier.Get()) {
            c->ToggleCarry(true);
        }
    }
    const CrowdEntity* first = carriers.empty() ? nullptr : carriers[0].Get();
    owner = first != nullptr ? first->leader.Get() : nullptr;
    if (CrowdLeader* o = owner.Get()) {
        MatchTrace::Of(context()).Event(
            "lift", {{"player", o->playerID}, {"carriers", carriersRequired}, {"value", value}});
        if (o->playerID == 0) {
            const float percent =
                LootrunManager::CarrierPercent(context(), static_cast<float>(carriersRequired));
            SoundManager::PlaySound(context(), SoundEffect::PickUp, SoundOptions::Shaped(percent));
        }
        o->OnLiftObject();
    }
    NotifyInterestedAI();

    setTweenId(RunPhase(*this, LootrunManager::LiftTime(context()), &CarryObject::LiftUpdate,
                        &CarryObject::LiftComplete),
               liftTween);
}

void CarryObject::LiftUpdate(float t) {
    Transform& self = transform();
    const Vec3 p = self.position();
    self.SetPosition({p.x, originalY + Clamp01(t) * LootrunManager::CarryHeight(context()), p.z});
    for (const auto& carrier : carriers) {
        CrowdEntity* c = carrier.Get();
        if (c == nullptr) {
            continue;
        }
        if (Transform* body = c->visual.Get()) {
            body->SetLocalScale(c->SquashScale(1.0f - t));  // carriers straighten up as it rises
        }
    }
}

void CarryObject::LiftComplete() {
    Advance(PropState::Carried);
    const CrowdEntity* first = carriers.empty() ? nullptr : carriers[0].Get();
    if (CrowdLeader* o = first != nullptr ? first->leader.Get() : nullptr) {
        o->AddCarriedObject(*this);
    }
    for (const auto& carrier : carriers) {
        CrowdEntity* c = carrier.Get();
        if (c == nullptr) {
            continue;
        }
        if (Transform* body = c->visual.Get()) {
            body->SetLocalScale({1.0f, 1.0f, 1.0f});
        }
    }
}

void CarryObject::ToggleMove(bool on) {
    if (on == moving) {
        return;
    }
    moving = on;
    for (const auto& carrier : carriers) {
        if (CrowdEntity* c = carrier.Get()) {
            c->ToggleRun(on);
        }
    }
}

void CarryObject::AbandonObject() {
    CrowdLeader* o = owner.Get();
    for (const auto& carrier : carriers) {
        CrowdEntity* c = carrier.Get();
        if (c == nullptr) {
            continue;
        }
        c->ToggleCarry(false);
        c->transform().SetParent(nullptr, true);
        if (o != nullptr) {
            o->AddToCrowd(c, false);  // back in the crowd, not a new member
        }
    }
    carriers.clear();
    for (size_t k = 0; k < CheckedIn.size(); ++k) {
        CheckedIn[k] = false;
        startPositions[k] = Vec3{};
        timers[k] = 0.0f;
    }
}

bool CarryObject::ClaimedByAnother(const CrowdLeader* otherLeader) const {
    for (const auto& carrier : carriers) {
        const CrowdEntity* c = carrier.Get();
        if (c != nullptr && c->leader.Get() != otherLeader) {
            return true;
        }
    }
    return false;
}

void CarryObject::UpdateNavigationObstacle() {
    // Looked up here: authoring runs without creation steps, so the cached references are empty.
    const BoxCollider* box = gameObject().GetComponent<BoxCollider>();
    NavMeshObstacle* obstacle = gameObject().GetComponent<NavMeshObstacle>();
    if (box != nullptr && obstacle != nullptr) {
        obstacle->center = box->center;
        obstacle->size = box->size;
        return;
    }
    const auto found = [](bool present) { return present ? "FOUND" : "MISSING"; };
    context().log().Info(gameObject().name + ": BOX COLLIDER " + found(box != nullptr) + ", OBSTACLE " +
                         found(obstacle != nullptr));
}

Vec3 CarryObject::angleToHole() const {
    return Normalized(holeTarget - transform().position());
}

void CarryObject::LocateHole(const Vec3& target, float speed) {
    holeTarget = target;
    Advance(PropState::TravellingToPit);
    moveToHoleSpeed = speed;
}

void CarryObject::MoveToHole() {
    // Level travel at carrying height; a target below the prop slows its ground speed.
    const Vec3 u = angleToHole();
    const float step = context().time().deltaTime * moveToHoleSpeed;
    DragTo(transform().position() + Vec3{u.x, 0.0f, u.z} * step);
}

void CarryObject::DragTo(const Vec3& position) {
    if (RigidBody* body = rb.Get()) {
        body->MovePosition(position);
    } else {
        transform().SetPosition(position);
    }
}

void CarryObject::NoteInterest(CrowdLeader& leader) {
    interestedAI = &leader;
}

void CarryObject::NotifyInterestedAI() {
    if (CrowdLeader* leader = interestedAI.Get()) {
        interestedAI.Reset();
        leader->OnTargetTaken();  // its goal is being taken away, whoever lifts it
    }
}

}  // namespace lr
