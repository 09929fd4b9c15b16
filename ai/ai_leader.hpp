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
// A leader that gets no closer to what it is heading for (its path does not shrink by
// kProgressStep in kGiveUpSeconds: blocked by another leader, creeping along an obstacle, or
// standing and choosing the same out-of-reach place again and again) gives up every place it
// headed for in that time for kGivenUpSeconds and chooses again: another prop, another pit.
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
    static constexpr float kGiveUpSeconds = 1.5f;
    static constexpr float kProgressStep = 0.5f;
    static constexpr float kGivenUpSeconds = 5.0f;

    void VisitFields(FieldVisitor& v) override;

    // True when the leader moved since its previous late step.
    bool IsMoving() override;
    // The base's room, and room for everything a look round can see.
    void Start() override;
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
    // True while the leader keeps away from this place after giving it up.
    bool HasGivenUp(const GameObject* place) const;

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
    struct GivenUp {
        Ref<GameObject> place;
        double until = 0.0;  // game time
    };
    // The best-scoring liftable prop or affordable dome around the ground below, or nullptr.
    GameObject* BestSeenCandidate();
    // The nearest pit anchor that has not been given up, or nullptr.
    Transform* ClosestOpenPit() const;
    // Starts a fresh progress watch for a new place; a place chosen again, or any choice made while
    // standing still, joins the running watch.
    void NoteTarget();
    void WatchProgress(float remaining);
    void DropExpiredGiveUps();

    // Reused by every decision, so a warmed leader's re-targets allocate nothing.
    std::vector<Collider*> overlap_;
    // The progress watch: the shortest remaining path seen, how long it has not shrunk by walking,
    // and the places headed for since it last did.
    float bestRemaining_ = 0.0f;
    Vec3 progressFrom_;  // where the leader stood when it last got closer
    float stalledFor_ = 0.0f;
    std::vector<Ref<GameObject>> watchedTargets_;
    bool choosingWhileStill_ = false;
    std::vector<GivenUp> givenUp_;
};

}  // namespace lr
