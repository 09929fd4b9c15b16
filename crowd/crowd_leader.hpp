#pragma once
// The figure a player steers. It owns the player's crowd: queues joins and departures and applies
// them once in its late step, lays out a fresh ring formation after every change, steers its free
// members onto their ring points, drags its carried props behind it in a chain, faces the way it
// goes, and sends carriers to nearby props. The human leader reads the joystick; computer leaders
// (AILeader) replace the input-driven operations through the virtual slots below.
//
// The match sees it as a RosterLeader; props are Carryable to it. Crowd membership and the ring
// layout live in crowd_membership.cpp, carrier dispatch in carrier_dispatch.cpp.
#include <cstdint>
#include <vector>

#include "crowd/carryable.hpp"
#include "crowd/ring_layout.hpp"
#include "match/player_color.hpp"
#include "match/roster_leader.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class AnimationController;
class CameraManager;
class Collider;
class Context;
class CrowdEntity;
class FloatingJoystick;
class GameObject;
class Renderer;
class RigidBody;
class Transform;

class CrowdLeader : public RosterLeader {
    LR_COMPONENT(CrowdLeader)
public:
    void VisitFields(FieldVisitor& v) override;

    // The human leader of the live level (roster position 0), or nullptr.
    static CrowdLeader* Human(Context& c);
    // The crowd leader behind a roster entry (every one is), or nullptr.
    static CrowdLeader* Of(RosterLeader* leader);

    // ---- Virtual operations, in slot order ----
    // Human: the primary pointer is held down.
    virtual bool IsMoving();
    // Movement and carry-target search while canMove; the human's first touch starts the level.
    void Update() override;
    // Room in the per-frame lists for everything the level can put in them (see ReserveRoom).
    void Start() override;
    // Carrier dispatch, queued crowd changes, facing.
    void LateUpdate() override;
    // Identity, colours, starting crowd, camera and event subscriptions (called by the manager).
    void InitPlayer(int32_t id, const PlayerColor& colors) override;
    // Moves the leader, its free members and its carried chain.
    virtual void Movement();
    // Hands every carried object over to the pit at target.
    virtual void ThrowObjects(const Vec3& target);
    virtual void OnLiftObject();
    virtual void OnGameStarted();
    virtual void OnGameEnded();
    virtual void OnUnlockDome();
    // The prop this leader was heading for has begun to lift, whoever lifts it.
    virtual void OnTargetTaken();

    // ---- What the carry code asks of the leader ----
    // A prop its carriers have lifted joins the end of the chain.
    void AddCarriedObject(Carryable& prop);

    // ---- Movement helpers ----
    void ToggleRun(bool on);
    void AdjustCamera(bool instant);

    // ---- Crowd membership and formation ----
    void AddToCrowd(CrowdEntity* entity, bool addTrue);
    void RemoveFromCrowd(CrowdEntity* entity, bool lost);
    void UpdateCrowd();
    // Hands the current markers back to the pool and lays out crowdCount fresh ones.
    std::vector<Ref<GameObject>> GetCirclePoints();
    CrowdEntity* FindClosestEntity(const Vec3& originPoint,
                                   const std::vector<Ref<CrowdEntity>>& unnavailable) const;

    // ---- Carrier dispatch ----
    Carryable* FindClosestCarryObject(const Vec3& origin, const std::vector<Ref<Carryable>>& excluded) const;
    Carryable* FindTargetObject();
    void AssignCarriersInstant();
    float objectDetectRadius() const;
    bool canAssign() const;

    // ---- Properties ----
    int crowdCount() const override { return static_cast<int>(myCrowd.size()); }
    float speed() const override { return moveSpeed; }
    const PlayerColor& colors() const override { return playerColor; }
    float currentCrowdPercent() const;
    float trueCrowdPercent() const;
    float availablePercent() const;

    // ---- Fields, in declaration order ----
    // General
    int32_t playerID = 0;
    bool started = false;
    // Visual
    PlayerColor playerColor;
    Ref<Transform> visual;
    Ref<Renderer> visualRender;
    Ref<AnimationController> animCtrl;
    bool running = false;
    // Movement
    Ref<FloatingJoystick> joystick;
    float moveSpeed = 5.0f;
    Vec3 lastAngle;
    bool canMove = false;
    // Crowd controls
    int32_t startingCount = 0;
    int32_t maxCrowdSize = 30;
    float trueCount = 0.0f;
    std::vector<Ref<CrowdEntity>> myCrowd;   // free members; index i follows ring point i
    std::vector<Ref<CrowdEntity>> toRemove;  // leave myCrowd at the next late step
    std::vector<Ref<CrowdEntity>> toAdd;     // join myCrowd at the next late step
    std::vector<Ref<GameObject>> entityPoints;
    float minDistance = 0.5f;
    float maxDistance = 2.0f;
    Vec2 catchUpSpeedLimits;
    Vec2 entityPerRingLimits{6.0f, 12.0f};
    Vec2 ringScaleUpLimits{1.0f, 1.0f};
    Vec2 crowdSpacingVariance;
    float minFollowDistance = 1.0f;
    Ref<CameraManager> camManager;
    // Carry controls
    bool instantAssignMode = false;
    std::vector<Ref<Carryable>> carriedObjects;
    float minDetectRadius = 3.0f;
    float maxDetectRadius = 9.0f;
    Ref<Carryable> carryTarget;

protected:
    // Follower steering and the carried chain, shared with computer leaders: members within
    // minDistance of their point, and carried objects within their gap, run while `moving`.
    void SteerFollowers(bool moving);
    void DragCarriedObjects(bool moving);

private:
    // A ring marker of our own, for a scene whose pool has no CirclePoint template.
    GameObject* TakeSpareMarker();
    // Sizes the crowd, ring, chain and search lists once, before the first frame, so they never
    // grow in a frame of play.
    void ReserveRoom();

    Ref<RigidBody> body_;  // the leader's own rigid body, looked up on first use
    // Parallel to toAdd: whether that request counted a new member in trueCount, so a member
    // another leader took first can be given back.
    std::vector<bool> toAddCounted_;
    // Reused by the per-frame search and dispatch so a warmed leader allocates nothing.
    std::vector<Ref<Carryable>> chainExcluded_;
    std::vector<Ref<CrowdEntity>> dispatchExcluded_;
    std::vector<Collider*> candidateScratch_;
    std::vector<Collider*> overlapScratch_;
    std::vector<RingPoint> ringScratch_;
    // Members that moved this frame, turned to face where they went.
    struct Turn {
        Transform* member = nullptr;
        Vec3 direction;
        Quat rotation;
    };
    std::vector<Turn> turning_;
    std::vector<bool> markerPooled_;  // parallel to entityPoints: the marker came from the pool
    std::vector<Ref<GameObject>> spareMarkers_;
};

}  // namespace lr
