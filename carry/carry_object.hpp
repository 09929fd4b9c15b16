#pragma once
// A prop that needs a fixed number of carriers. A leader sends that many followers at once; each
// walks to its own lock-on point ("Target_0", "Target_1", ...) on a ring around the prop, and when
// the last has arrived the prop rises to carrying height and travels behind its owner. At a pit it
// travels in on its own, is squashed, stretched and thrown, and is cashed out.
//
// Its life is one PropState that only moves forward: Free (registered with the manager) ->
// Claimed (carriers walking in) -> Lifting (liftTween runs) -> Carried (in the owner's
// carriedObjects) -> TravellingToPit -> Throwing -> Thrown. The flags readers know it by
// (beingCarried, movingToHole, throwingObject) are read off the state. Being cashed out is marked
// beside it: a pit's cash-out volume pays for any prop with an owner that enters it.
//
// carry_object.cpp: creation, carriers, lift, ToggleMove, release, queries, and the travel to
// the pit (angleToHole, LocateHole, MoveToHole).
// carry_object_throw.cpp: the throw sequence and the cash-out (Throw ... ShrinkAway).
#include <cstdint>
#include <string>
#include <vector>

#include "crowd/carryable.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "support/tween_id.hpp"

namespace lr {

class Collider;
class CrowdEntity;
class CrowdLeader;
class GameObject;
class NavMeshObstacle;
class RigidBody;
class Transform;

enum class PropState : uint8_t {
    Free,             // standing, listed with the manager
    Claimed,          // carriers assigned, walking in
    Lifting,          // the last carrier arrived; rising to carrying height
    Carried,          // in the owner's chain
    TravellingToPit,  // handed over to a pit, moving to its target on its own
    Throwing,         // squash and stretch; its per-frame step does nothing
    Thrown,           // launched: a free, solid body in flight or at rest
};

// To the match it is a RegisteredProp, to a leader Carryable.
class CarryObject : public Carryable {
    LR_COMPONENT(CarryObject)
public:
    void VisitFields(FieldVisitor& v) override;
    // Creation: visual choice, per-carrier arrays, lock-on points, component look-ups.
    void Awake() override;
    // Registers with the match manager.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Carriers and lift ----
    // Takes entity as the next carrier (only while not fullyAssigned).
    void AssignToObject(CrowdEntity* entity) override;
    // Walks carriers in, checks them in, starts the lift once all have arrived.
    void MoveCarriers();
    bool AllCheckedIn() const;
    void Lift();
    void LiftUpdate(float t);
    void LiftComplete();
    // Switches the carriers between running and idle, once per change.
    void ToggleMove(bool on) override;
    // Hands the carriers back to the owner's crowd and clears the per-carrier state.
    void AbandonObject();
    // True when some carrier belongs to a leader other than the given one.
    bool ClaimedByAnother(const CrowdLeader* otherLeader) const;
    bool fullyAssigned() const override { return static_cast<int32_t>(carriers.size()) >= carriersRequired; }
    bool beingLifted() const;
    // The lift has completed (and stays so for the rest of its life).
    bool beingCarried() const { return state >= PropState::Carried; }
    // On its own way to a pit, before the throw.
    bool movingToHole() const { return state == PropState::TravellingToPit; }
    // The throw has begun (and stays so).
    bool throwingObject() const { return state >= PropState::Throwing; }
    // Launched into a pit.
    bool thrown() const { return state == PropState::Thrown; }
    // A computer leader heads for this prop; it is told when the prop begins to lift.
    void NoteInterest(CrowdLeader& leader);

    // ---- As the registry and the leaders see it ----
    int32_t requiredCarriers() const override { return carriersRequired; }
    float cashValue() const override { return value; }
    bool waitingForCarriers() const override { return !beingCarried() && !beingLifted(); }
    bool liftedForGood() const override { return beingCarried(); }
    int32_t missingCarriers() const override {
        return carriersRequired - static_cast<int32_t>(carriers.size());
    }
    float chainRadius() const override { return gatherRadius; }
    void DragTo(const Vec3& position) override;

    // Authoring command (edit mode, no creation steps): fits the navigation obstacle to the prop's
    // box collider, or logs what is missing ("<name>: BOX COLLIDER FOUND, OBSTACLE MISSING").
    void UpdateNavigationObstacle();

    // ---- Travel to the pit, throw and cash-out ----
    // Direction from the prop to holeTarget (unit length, or zero).
    Vec3 angleToHole() const;
    void LocateHole(const Vec3& target, float speed) override;
    void MoveToHole();
    void Throw();
    void SquashUpdate(float t);
    void SquashComplete();
    void StretchUpdate(float t);
    void StretchComplete();
    void RecoverUpdate(float t);
    void RecoverComplete();
    void ShrinkAway();

    // ---- Fields, in declaration order ----
    float value = 0.0f;
    int32_t carriersRequired = 1;
    float gatherRadius = 1.0f;
    std::vector<Ref<CrowdEntity>> carriers;  // carrier k walks to lock-on point k
    std::vector<Vec3> startPositions;
    int32_t carrierIdx = 0;  // assignments made so far; never reset
    std::vector<float> timers;
    std::vector<float> maxTimes;
    std::vector<bool> CheckedIn;
    std::vector<Ref<Transform>> lockOnPoints;
    PropState state = PropState::Free;
    float minDistanceToPoint = 0.25f;
    float originalY = 0.0f;
    TweenID liftTween;
    bool moving = false;
    Ref<CrowdLeader> owner;
    float throwForce = 6.0f;
    Ref<RigidBody> rb;
    Ref<Collider> coll;
    Vec3 holeTarget;
    float moveToHoleSpeed = 0.0f;
    bool randomizeVisual = false;
    std::vector<Ref<GameObject>> visuals;
    bool cashedOut = false;  // paid once, however often it enters a cash-out volume
    float shrinkDelay = 0.0f;
    Ref<NavMeshObstacle> obst;
    Ref<CrowdLeader> interestedAI;  // the computer leader that last chose to head for it
    float squashTime = 0.1f;
    float stretchTime = 0.1f;
    float recoverTime = 0.5f;
    Vec3 squashScale{1.25f, 0.75f, 1.25f};

private:
    // Moves the state on to next, unless the prop is there or past it already: it never goes back.
    void Advance(PropState next) {
        if (state < next) {
            state = next;
        }
    }
    // Tells the computer leader that had its eye on this prop to choose a new goal.
    void NotifyInterestedAI();
    // The level direction from the carrier to the prop, which stands at propPosition.
    static Vec3 DirectionToProp(const CrowdEntity& carrier, const Vec3& propPosition);
    // Turns carrier k to face the prop, which stands at propPosition.
    void FaceObject(CrowdEntity& carrier, size_t k, const Vec3& propPosition);
    // The rotation that looks along d for carrier k, worked out again only when d changed since
    // that carrier's last turn: a carrier pinned to a prop standing still (waiting for the rest of
    // its carriers, or for its leader to move on) faces it the same way frame after frame.
    Quat Facing(size_t k, const Vec3& d);
    void PlaceCarrier(CrowdEntity& carrier, const Vec3& position) const;

    struct Faced {
        bool known = false;
        Vec3 direction;
        Quat rotation;
    };
    std::vector<Faced> faced_;  // per lock-on point
    // This frame's pinned carriers (carrier k at lock-on point k) and the ways they turn.
    struct PinnedTurn {
        Transform* carrier = nullptr;
        size_t k = 0;
        Vec3 direction;
        Quat rotation;
    };
    std::vector<PinnedTurn> pinnedTurns_;
};

}  // namespace lr
