#pragma once
// A computer player's leader. It keeps the whole crowd, carrying and formation behaviour of
// CrowdLeader but walks the navigation mesh instead of reading the joystick: it picks a
// destination near an object of interest (a pit, a prop or a dome it can see, or a random prop),
// walks there, and picks again on arrival, when stuck, when one of its props starts to lift and
// right after a throw. For a few seconds after a throw it ignores pits.
//
// States: Waiting (until the level starts) -> Hunting (agent on, search on; Ignoring pits for
// ignorePitTime after each throw) -> Ended (agent off, search off).
//
// ai_leader.cpp: steps, movement and destinations; find_object_of_interest.cpp: the target choice.
#include <vector>

#include "crowd/crowd_leader.hpp"
#include "support/tween_id.hpp"

namespace lr {

class NavMeshAgent;

class AILeader : public CrowdLeader {
    LR_COMPONENT(AILeader)
public:
    static constexpr const char* kNoObjectTarget = "AAAHHHH TOO MANY WHILE ITERATIONS! OBJ";
    static constexpr const char* kNoRandomTarget = "AAAHHHH TOO MANY WHILE ITERATIONS! RANDO";
    // Probes of the destination walk and tries of the random wander: 0 to this, included.
    static constexpr int kMaxProbes = 1000;

    void VisitFields(FieldVisitor& v) override;

    // True when the leader moved since its previous late step.
    bool IsMoving() override;
    // Base step, then a new destination on arrival.
    void Update() override;
    // Base step, then a new destination while stuck.
    void LateUpdate() override;
    void Movement() override;
    void ThrowObjects(const Vec3& target) override;
    void OnLiftObject() override;
    void OnGameStarted() override;
    void OnGameEnded() override;
    void OnUnlockDome() override;
    // The prop it was heading for is lifting: a new goal.
    void OnTargetTaken() override;

    // Chooses an object of interest and sends the agent to the mesh point nearest it (or to a
    // random mesh point nearby when there is nothing of interest).
    void FindNavMeshTarget();
    // A pit, a seen prop or dome, a random prop, or nullptr.
    GameObject* FindObjectOfInterest();

    float decisionTime();
    float pitPriority() const;
    bool isCloseToTarget() const;

    // ---- Fields, after the inherited ones, in declaration order ----
    Ref<NavMeshAgent> navAgent;
    float sightRadius_AI = 10.0f;
    Ref<GameObject> targetObject;
    Vec3 targetPos;
    float targetReachThreshold = 0.5f;
    float navMeshSearchIncrements = 1.0f;
    Vec2 decisionTimeLimits{1.0f, 2.0f};
    Vec2 pitPriorityLimits{0.2f, 0.8f};
    Vec3 positionLastFrame;
    float ignorePitTime = 5.0f;
    bool ignorePit = false;
    TweenID waitTween;
    bool search = false;

private:
    // The best-scoring liftable prop or affordable dome around the ground below, or nullptr.
    GameObject* BestSeenCandidate();
    // Reused by every decision, so a warmed leader's re-targets allocate nothing.
    std::vector<Collider*> overlap_;
};

}  // namespace lr
