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
struct ColliderRecord;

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
    void BodyMoved(RigidBody& body);
    // Hands Bullet the poses of bodies whose moves were put off.
    void ApplyPendingMoves();
    // The velocity a kinematic body's last step of motion gave it, for a body in the world whose
    // velocity is measured on request.
    void MotionVelocity(const RigidBody& body, Vec3& linear, Vec3& angular) const;
    // The body's velocity was taken over by hand: the world measures its motion again from the
    // next step.
    void MotionSettled(const RigidBody& body);

    struct Impl;

private:
    bool InSync(const ColliderRecord& record) const;
    void Sync(ColliderRecord& record);
    void RefilterOnMatrixChange();
    void SyncSlot(int32_t slot);
    void ApplyPending(ColliderRecord& record);
    void WriteBack(ColliderRecord& record, float dt);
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
