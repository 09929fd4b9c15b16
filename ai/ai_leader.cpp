#include "ai/ai_leader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "crowd/target_search.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_types.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr {

void AILeader::VisitFields(FieldVisitor& v) {
    CrowdLeader::VisitFields(v);
    Visit(v, "navAgent", navAgent);
    Visit(v, "sightRadius_AI", sightRadius_AI, Positive());
    Visit(v, "targetReachThreshold", targetReachThreshold, InRange(0.0, 1e6));
    Visit(v, "navMeshSearchIncrements", navMeshSearchIncrements, Positive());
    Visit(v, "decisionTimeLimits", decisionTimeLimits);
    Visit(v, "pitPriorityLimits", pitPriorityLimits);
    Visit(v, "ignorePitTime", ignorePitTime, InRange(0.0, 1e6));
}

bool AILeader::IsMoving() {
    return !ApproxEqual(transform().position(), positionLastFrame);
}

void AILeader::Start() {
    CrowdLeader::Start();
    // A look round sees at most every collider of the level, and one for each figure a dome adds.
    overlap_.reserve(PhysicsWorld::Of(context()).colliderCount() + TargetSearch::Of(context()).memberCount());
    // The places it heads for and gives up are the level's props, pits and domes, each listed once.
    size_t places = TargetSearch::Of(context()).propCount();
    if (const LootrunManager* m = LootrunManager::instance(context())) {
        places += m->pitAnchors.size();
    }
    context().scene().ForEachObject(
        [&places](GameObject& obj) { places += obj.CountComponents<PurchaseZone>(); });
    watchedTargets_.reserve(places);
    givenUp_.reserve(places);
}

void AILeader::Update() {
    CrowdLeader::Update();
    const NavMeshAgent* agent = navAgent.Get();
    if (!search || agent == nullptr) {
        return;
    }
    const float remaining = agent->remainingDistance();
    if (!std::isinf(remaining) && agent->pathStatus() == NavPathStatus::PathComplete &&
        remaining <= targetReachThreshold) {
        FindNavMeshTarget();
    }
    // An arrival that chooses the same place again (the mesh point nearest a prop out of reach)
    // is no progress either.
    WatchProgress(agent->remainingDistance());
}

void AILeader::WatchProgress(float remaining) {
    // Progress is a shorter way left that the leader walked: a path planned afresh round a prop
    // just lifted may be shorter while the leader has not moved at all.
    const Vec3 here = transform().position();
    if (!std::isinf(remaining) && remaining < bestRemaining_ - kProgressStep &&
        (std::isinf(bestRemaining_) || HorizontalDistance(here, progressFrom_) >= kProgressStep)) {
        bestRemaining_ = remaining;
        progressFrom_ = here;
        stalledFor_ = 0.0f;
        watchedTargets_.clear();
        if (targetObject) {
            watchedTargets_.push_back(targetObject);
        }
        return;
    }
    stalledFor_ += context().time().deltaTime;
    if (stalledFor_ < kGiveUpSeconds) {
        return;
    }
    // No closer for a while: leave every place headed for meanwhile alone, and choose again.
    const double until = context().time().time + kGivenUpSeconds;
    for (const Ref<GameObject>& place : watchedTargets_) {
        if (place && !HasGivenUp(place.Get())) {
            givenUp_.push_back({place, until});
        }
    }
    FindNavMeshTarget();
}

void AILeader::NoteTarget() {
    const bool again = targetObject && std::find(watchedTargets_.begin(), watchedTargets_.end(),
                                                 targetObject) != watchedTargets_.end();
    if (!choosingWhileStill_ && !again) {
        bestRemaining_ = std::numeric_limits<float>::infinity();
        progressFrom_ = transform().position();
        stalledFor_ = 0.0f;
        watchedTargets_.clear();
    }
    if (targetObject &&
        std::find(watchedTargets_.begin(), watchedTargets_.end(), targetObject) == watchedTargets_.end()) {
        watchedTargets_.push_back(targetObject);
    }
}

bool AILeader::HasGivenUp(const GameObject* place) const {
    return place != nullptr && std::any_of(givenUp_.begin(), givenUp_.end(),
                                           [place](const GivenUp& g) { return g.place == place; });
}

void AILeader::DropExpiredGiveUps() {
    const double now = context().time().time;
    std::erase_if(givenUp_, [now](const GivenUp& g) { return !g.place || g.until <= now; });
}

void AILeader::LateUpdate() {
    CrowdLeader::LateUpdate();
    if (!canMove) {
        return;
    }
    // A leader that did not move since its last late step is stuck (or has arrived): re-target,
    // every frame until it moves again.
    if (!IsMoving()) {
        choosingWhileStill_ = true;
        FindNavMeshTarget();
        choosingWhileStill_ = false;
    }
    positionLastFrame = transform().position();
}

void AILeader::Movement() {
    if (NavMeshAgent* agent = navAgent.Get()) {
        agent->speed = moveSpeed;
    }
    const bool moving = IsMoving();
    ToggleRun(moving);
    SteerFollowers(moving);
    DragCarriedObjects(moving);
}

void AILeader::ThrowObjects(const Vec3& target) {
    CrowdLeader::ThrowObjects(target);
    ignorePit = true;
    // Each throw clears the flag ignorePitTime after itself; a later throw does not extend the
    // earlier window.
    AfterWhileAlive(*this, ignorePitTime, [](AILeader& leader) { leader.ignorePit = false; });
    FindNavMeshTarget();
}

void AILeader::OnLiftObject() {
    FindNavMeshTarget();
}

void AILeader::OnUnlockDome() {
    FindNavMeshTarget();
}

void AILeader::OnTargetTaken() {
    FindNavMeshTarget();
}

void AILeader::OnGameStarted() {
    CrowdLeader::OnGameStarted();
    if (NavMeshAgent* agent = navAgent.Get()) {
        agent->enabled = true;
    }
    search = true;
    FindNavMeshTarget();
}

void AILeader::OnGameEnded() {
    CrowdLeader::OnGameEnded();
    if (NavMeshAgent* agent = navAgent.Get()) {
        agent->enabled = false;
    }
    search = false;
}

void AILeader::FindNavMeshTarget() {
    if (!search) {
        return;
    }
    const NavWorld& nav = NavWorld::Of(context());
    Random& random = context().random();
    const Vec3 l = transform().position();
    targetObject = FindObjectOfInterest();
    if (const GameObject* target = targetObject.Get()) {
        // Walk back from the target towards the leader until a probe lies near the mesh; the first
        // probe is the target itself, at the leader's height.
        const Vec3 t = target->transform().position();
        const Vec3 d = Normalized({l.x - t.x, 0.0f, l.z - t.z});
        bool found = false;
        for (int i = 0; i <= kMaxProbes && !found; ++i) {
            const float step = navMeshSearchIncrements * static_cast<float>(i);
            const Vec3 probe{t.x + d.x * step, l.y, t.z + d.z * step};
            Vec3 onMesh;
            if (nav.SamplePosition(probe, sightRadius_AI, kNavWalkableMask, onMesh)) {
                targetPos = onMesh;
                found = true;
            }
        }
        if (!found) {
            context().log().Error(kNoObjectTarget);
        }
    } else {
        bool found = false;
        for (int i = 0; i <= kMaxProbes && !found; ++i) {
            const Vec2 u = random.InsideUnitCircle();
            const float r = sightRadius_AI * random.Value();
            const Vec3 probe{l.x + u.x * r, l.y, l.z + u.y * r};
            Vec3 onMesh;
            if (nav.SamplePosition(probe, sightRadius_AI, kNavWalkableMask, onMesh)) {
                targetPos = onMesh;
                found = true;
            }
        }
        if (!found) {
            context().log().Error(kNoRandomTarget);
        }
    }
    // After a failure the agent is sent on to the previous destination.
    if (NavMeshAgent* agent = navAgent.Get()) {
        agent->SetDestination(targetPos);
    }
    NoteTarget();
}

float AILeader::decisionTime() {
    return decisionTimeLimits.x + (decisionTimeLimits.y - decisionTimeLimits.x) * context().random().Value();
}

float AILeader::pitPriority() const {
    // Without members the ratio is not a number, and so is the priority: no pit test passes.
    const float ratio = static_cast<float>(crowdCount()) / trueCount;
    const float share = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
    return pitPriorityLimits.x + (pitPriorityLimits.y - pitPriorityLimits.x) * share;
}

bool AILeader::isCloseToTarget() const {
    return Distance(transform().position(), targetPos) <= targetReachThreshold;
}

}  // namespace lr
