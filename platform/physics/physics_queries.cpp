// Ray casts and sphere overlaps against the Bullet world.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/physics/bullet/ray_entry.hpp"
#include "platform/physics/bullet/shape_builder.hpp"
#include "platform/physics/bullet/world_impl.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace lr {

namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether a query may report this record: a live, active collider on a layer of the mask.
bool Queryable(const ColliderRecord* r, LayerBits mask, QueryTriggers triggers) {
    return r != nullptr && r->collider != nullptr && r->collider->IsActiveAndEnabled() &&
           mask.Contains(r->collider->gameObject().layer()) &&
           (triggers == QueryTriggers::Collide || !r->collider->isTrigger());
}

// Bullet misses a surface the ray starts exactly on (a leader's feet on the ground), so the ray is
// cast from a little behind its origin. Colliders that contain the origin, or that contain that
// backed-off start (the ray leaves their surface), are not reported.
constexpr float kRayBackOff = 1e-3f;

// Bullet's broad phase hands over the colliders along the ray; each is hit exactly here, so Bullet
// itself never runs its convex cast on them.
class NearestRay final : public btCollisionWorld::RayResultCallback {
public:
    NearestRay(const btVector3& origin, const btVector3& start, const btVector3& to, LayerBits mask,
               QueryTriggers triggers)
        : origin_(origin), start_(start), to_(to), mask_(mask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ColliderRecord* r = RecordOf(object);
        if (!Queryable(r, mask_, triggers_)) {
            return false;
        }
        HandPoseToBullet(*r);
        if (ShapeContains(*r, origin_) || ShapeContains(*r, start_)) {
            return false;
        }
        btScalar fraction = 1;
        btVector3 normal;
        if (RayEntry(*r, start_, to_, fraction, normal) && fraction < nearest_) {
            nearest_ = fraction;
            hitObject_ = object;
            normal_ = normal;
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& /*result*/,
                             bool /*normalInWorldSpace*/) override {
        return m_closestHitFraction;  // never called: needsCollision keeps Bullet out
    }

    const btCollisionObject* hitObject() const { return hitObject_; }
    btScalar nearest() const { return nearest_; }
    const btVector3& normal() const { return normal_; }

private:
    // Bullet asks through a const callback; the nearest hit so far is this query's own state.
    mutable btScalar nearest_ = 1;
    mutable const btCollisionObject* hitObject_ = nullptr;
    mutable btVector3 normal_{0, 0, 0};
    btVector3 origin_;
    btVector3 start_;
    btVector3 to_;
    LayerBits mask_;
    QueryTriggers triggers_;
};

// Whether a sphere touches a collider's shape, by the same measures the contact generators use
// (a box is its inner box rounded by its margin), without setting up a collision algorithm and a
// contact manifold for every candidate.
bool SphereTouches(const ColliderRecord& r, const btVector3& centre, btScalar radius) {
    const btTransform& pose = r.object->getWorldTransform();
    switch (r.shapeKind) {
        case ColliderShape::Box: {
            const auto* box = static_cast<const btBoxShape*>(r.shape.get());
            const btVector3& half = box->getHalfExtentsWithoutMargin();
            const btVector3 local = pose.invXform(centre);
            btVector3 closest = local;
            closest.setX(std::max(-half.x(), std::min(half.x(), closest.x())));
            closest.setY(std::max(-half.y(), std::min(half.y(), closest.y())));
            closest.setZ(std::max(-half.z(), std::min(half.z(), closest.z())));
            const btScalar reach = radius + box->getMargin();
            const btScalar dist2 = (local - closest).length2();
            if (dist2 > reach * reach) {
                return false;
            }
            return dist2 <= SIMD_EPSILON || btSqrt(dist2) - reach <= 0;
        }
        case ColliderShape::Sphere: {
            const auto* sphere = static_cast<const btSphereShape*>(r.shape.get());
            return (centre - pose.getOrigin()).length() - (radius + sphere->getRadius()) <= 0;
        }
        case ColliderShape::Capsule: {
            const auto* capsule = static_cast<const btCapsuleShape*>(r.shape.get());
            const btVector3 local = pose.invXform(centre);
            const int axis = capsule->getUpAxis();
            const btScalar halfHeight = capsule->getHalfHeight();
            btVector3 onSegment(0, 0, 0);
            onSegment[axis] = std::clamp(local[axis], -halfHeight, halfHeight);
            return (local - onSegment).length() - (radius + capsule->getRadius()) <= 0;
        }
    }
    return false;
}

// Candidates whose bounds meet the sphere's box, tested against their exact shapes.
class SphereCandidates final : public btBroadphaseAabbCallback {
public:
    SphereCandidates(const btVector3& centre, btScalar radius, LayerBits mask, QueryTriggers triggers,
                     uint32_t stamp, std::vector<Collider*>& out)
        : centre_(centre), radius_(radius), mask_(mask), triggers_(triggers), stamp_(stamp), out_(out) {}

    bool process(const btBroadphaseProxy* proxy) override {
        ColliderRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!Queryable(r, mask_, triggers_) || r->queryStamp == stamp_ || r->object == nullptr ||
            r->shape == nullptr || r->placeholder) {
            return true;
        }
        HandPoseToBullet(*r);
        if (SphereTouches(*r, centre_, radius_)) {
            r->queryStamp = stamp_;
            out_.push_back(r->collider);
        }
        return true;
    }

private:
    btVector3 centre_;
    btScalar radius_;
    LayerBits mask_;
    QueryTriggers triggers_;
    uint32_t stamp_;
    std::vector<Collider*>& out_;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerBits mask,
                           RaycastHit& hit, QueryTriggers triggers) {
    hit = RaycastHit{};
    const Vec3 dir = Normalized(direction);
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f ||
        dir == Vec3{}) {
        return false;
    }
    Impl& w = *impl_;
    // An unlimited ray only needs to reach past everything in the world; a shorter ray keeps
    // Bullet's hit fraction precise.
    const bool quiet = w.QuietWorldMayHold(mask) && w.quietWorld.getNumCollisionObjects() > 0;
    if (quiet) {
        ApplyPendingMoves();
    }
    btVector3 lo;
    btVector3 hi;
    w.broadphase.getBroadphaseAabb(lo, hi);
    if (quiet) {
        btVector3 quietLo;
        btVector3 quietHi;
        w.quietBroadphase.getBroadphaseAabb(quietLo, quietHi);
        lo.setMin(quietLo);
        hi.setMax(quietHi);
    }
    btScalar reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 c((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                          (corner & 4) ? hi.z() : lo.z());
        reach = std::max(reach, (c - ToBt(origin)).length());
    }
    const float length = std::min(maxDistance, static_cast<float>(reach) + 1.0f);
    const float span = length + kRayBackOff;
    const btVector3 start = ToBt(origin - dir * kRayBackOff);
    const btVector3 to = ToBt(origin + dir * length);
    NearestRay callback(ToBt(origin), start, to, mask, triggers);
    w.world.rayTest(start, to, callback);
    if (quiet) {
        w.quietWorld.rayTest(start, to, callback);  // only a nearer hit replaces the one found
    }
    if (callback.hitObject() == nullptr) {
        return false;
    }
    ColliderRecord* r = RecordOf(callback.hitObject());
    hit.distance = std::max(static_cast<float>(callback.nearest()) * span - kRayBackOff, 0.0f);
    hit.point = origin + dir * hit.distance;
    hit.normal = Normalized(FromBt(callback.normal()));
    hit.collider = r->collider;
    return true;
}

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, LayerBits mask,
                                 std::vector<Collider*>& out, QueryTriggers triggers) {
    out.clear();
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0.0f) {
        return;
    }
    Impl& w = *impl_;
    const btScalar r = std::max(radius, 1e-4f);
    const btVector3 c = ToBt(centre);
    const btVector3 extent(r, r, r);
    ++w.queryStamp;
    SphereCandidates callback(c, r, mask, triggers, w.queryStamp, out);
    w.broadphase.aabbTest(c - extent, c + extent, callback);
    if (w.QuietWorldMayHold(mask)) {
        ApplyPendingMoves();
        w.quietBroadphase.aabbTest(c - extent, c + extent, callback);
    }
    std::sort(out.begin(), out.end(), [&w](const Collider* a, const Collider* b) {
        return w.Record(a->worldSlot_).order < w.Record(b->worldSlot_).order;
    });
}

}  // namespace lr
