#include "ai/ai_leader.hpp"

#include <cmath>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_types.hpp"
#include "platform/nav/nav_world.hpp"
#include "support/tween_extensions.hpp"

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
}

void AILeader::LateUpdate() {
    CrowdLeader::LateUpdate();
    if (!canMove) {
        return;
    }
    // A leader that did not move since its last late step is stuck (or has arrived): re-target,
    // every frame until it moves again.
    if (!IsMoving()) {
        FindNavMeshTarget();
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
    const Ref<AILeader> self(this);
    After(*this, ignorePitTime, [self] {
        if (AILeader* leader = self.Get()) {
            leader->ignorePit = false;
        }
    });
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
