#pragma once
// The physics service of a context, on Bullet: it keeps the colliders and rigid bodies of the
// scene in a Bullet world, steps it in the frame's physics phase, reports trigger enter and exit,
// and answers ray casts and sphere overlaps. No Bullet type appears here.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/layer_bits.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace lr {

class Collider;
class Context;
class RigidBody;
class Transform;
struct ColliderRecord;
enum class BodyMotion : uint8_t;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

class PhysicsWorld {
public:
    // The world of a context, created on first use; it hooks its step into FramePhase::Physics.
    static PhysicsWorld& Of(Context& context);
    static PhysicsWorld& Current();

    explicit PhysicsWorld(Context& context);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // Nearest collider on the ray from origin along direction (any length, not zero), at most
    // maxDistance away (kUnlimited for no limit), on a layer of mask. A collider that contains the
    // origin is not reported, so a ray cast down from inside a body finds the ground below it.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerBits mask,
                 RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Collide);
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) {
        return Raycast(origin, direction, maxDistance, DefaultRaycastLayers(), hit);
    }

    // Every collider (triggers included) on a layer of mask touching the sphere, each once, in the
    // order the colliders joined the world (their creation order). Clears out first; allocates
    // nothing when out has the capacity.
    void OverlapSphere(const Vec3& centre, float radius, LayerBits mask, std::vector<Collider*>& out,
                       QueryTriggers triggers = QueryTriggers::Collide);
    // The same query asked of candidates only: of the colliders OverlapSphere would report, those
    // among candidates, in the same order. For a caller that already knows which few colliders it
    // cares about (a search over free members and props); the candidates may be in any order and
    // hold colliders that miss. Clears out first; allocates nothing when out has the capacity.
    void OverlapSphereAmong(const Vec3& centre, float radius, LayerBits mask,
                            const std::vector<Collider*>& candidates, std::vector<Collider*>& out,
                            QueryTriggers triggers = QueryTriggers::Collide);
    // How far the collider's shape may reach from its object's position as the world holds it
    // now (a bound, not the exact distance); a negative value when it is not in the world.
    float ShapeReach(const Collider& collider) const;

    // Every layer except the one named "Ignore Raycast", if the level names one.
    LayerBits DefaultRaycastLayers() const;

    // One physics step of dt seconds, then trigger notifications. The frame loop calls it with the
    // frame's scaled step; tests may call it directly.
    void Step(float dt);

    // Statistics for tests and tools.
    size_t colliderCount() const;
    size_t touchingPairCount() const;

    // Called by the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void ColliderChanged(Collider& collider);
    // A watched field of the record's collider or body changed: synced at the next step.
    void FieldsChanged(int32_t slot);
    void BodyMoved(RigidBody& body);
    // A force, impulse, torque or velocity waits for the body's next step.
    void ForcesDue(const RigidBody& body);
    // The body's velocity: measured from its last step of motion for a quiet kinematic body (on
    // request), else the one stored (written back by the step or set by hand).
    void MotionVelocity(const RigidBody& body, Vec3& linear, Vec3& angular) const;
    // The body's velocity was taken over by hand: the world measures its motion again from the
    // next step.
    void MotionSettled(const RigidBody& body);

    struct Impl;

private:
    // What a shape check found: a new shape object, a shape changed in place, a pose to take.
    struct ShapeFit {
        bool newShape = false;
        bool changed = false;
        bool poseChanged = false;
    };
    bool InSync(const ColliderRecord& record) const;
    // Brings one record up to date with its components and transform, in these steps: the motion,
    // flags and layer its components ask for; its shape; the Bullet object (made afresh when the
    // body came or went); mass, gravity and damping; its pose; and, when Bullet files the object
    // by what changed, out of its world and back in.
    void Sync(ColliderRecord& record);
    static BodyMotion MotionOf(const ColliderRecord& record);
    static float MassOf(const ColliderRecord& record);
    Vec3 GravityOf(const ColliderRecord& record) const;
    static ShapeFit FitRecordShape(ColliderRecord& record, const Transform& t);
    static void MakeBulletObject(ColliderRecord& record);
    void HandBodyTerms(ColliderRecord& record, bool refit, bool freshObject);
    // Takes the transform's pose and refits the bounds where the record is.
    void Repose(ColliderRecord& record, bool teleport, bool refitted);
    void RefilterOnMatrixChange();
    // Syncs what changed since the last step (the world's lists), instead of every record.
    void SyncChanged();
    // A quiet collider's new pose and cell when only its object moved; false when more changed.
    bool RePoseInGrid(ColliderRecord& record);
    // Whether the record's transform (or a parent) changed since its pose was taken.
    static bool PoseBehind(const ColliderRecord& record);
    void ApplyDueForces();
    void SyncSlot(int32_t slot);
    void ApplyPending(ColliderRecord& record);
    void WriteBack(ColliderRecord& record);
    void FindTriggerEvents();
    void DeliverTriggerEvents();
    // Exits for every pair a departing collider is in, delivered at once.
    void ReleasePairs(int32_t slot);
    // Stores a body's measured velocity before the world forgets its motion.
    void SettleVelocity(RigidBody& body) const;
    void Notify(int32_t recipientSlot, int32_t otherSlot, bool enter);

    Context& context_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<Impl> impl_;
};

}  // namespace lr
