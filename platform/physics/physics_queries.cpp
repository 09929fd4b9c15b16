// Ray casts and sphere overlaps against the Bullet world.
#include <algorithm>
#include <cassert>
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

// The nearest entry along the ray over every collider it is shown: Bullet's broad phase shows it
// the stepped world's colliders along the ray, the quiet grid its own. Each is hit exactly here, so
// Bullet itself never runs its convex cast on them.
class NearestRay final : public btCollisionWorld::RayResultCallback {
public:
    NearestRay(const btVector3& origin, const btVector3& start, const btVector3& to, LayerBits mask,
               QueryTriggers triggers)
        : origin_(origin), start_(start), to_(to), mask_(mask), triggers_(triggers) {}

    // Only a nearer hit replaces the one found, so the first of equally near colliders stays.
    void Consider(ColliderRecord& r, const btTransform& pose) const {
        if (!Queryable(&r, mask_, triggers_) || ShapeContains(r, pose, origin_) ||
            ShapeContains(r, pose, start_)) {
            return;
        }
        btScalar fraction = 1;
        btVector3 normal;
        if (!RayEntry(r, pose, start_, to_, fraction, normal)) {
            return;
        }
        if (fraction < nearest_) {
            nearest_ = fraction;
            hit_ = &r;
            normal_ = normal;
            tied_ = false;
        } else if (fraction == nearest_ && hit_ != nullptr) {
            tied_ = true;
        }
    }
    // The stepped world's colliders as Bullet's broad phase shows them, in its index's order: the
    // same nearest hit as Bullet's own walk unless two are equally near (tied()), where only
    // Bullet's order tells which comes first.
    void ConsiderAll(const SteppedRayIndex& index) const {
        index.ForEachMet(BroadphaseRay(start_, to_), [this](btCollisionObject* object) {
            if (ColliderRecord* r = RecordOf(object)) {
                Consider(*r, object->getWorldTransform());
            }
        });
    }
    bool tied() const { return tied_; }
    void Forget() const {
        nearest_ = 1;
        hit_ = nullptr;
        normal_.setValue(0, 0, 0);
        tied_ = false;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ColliderRecord* r = RecordOf(object)) {
            Consider(*r, object->getWorldTransform());
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& /*result*/,
                             bool /*normalInWorldSpace*/) override {
        return m_closestHitFraction;  // never called: needsCollision keeps Bullet out
    }

    const ColliderRecord* hit() const { return hit_; }
    btScalar nearest() const { return nearest_; }
    const btVector3& normal() const { return normal_; }

private:
    // Bullet asks through a const callback; the nearest hit so far is this query's own state.
    mutable btScalar nearest_ = 1;
    mutable const ColliderRecord* hit_ = nullptr;
    mutable btVector3 normal_{0, 0, 0};
    mutable bool tied_ = false;  // another collider is hit as near as the nearest
    btVector3 origin_;
    btVector3 start_;
    btVector3 to_;
    LayerBits mask_;
    QueryTriggers triggers_;
};

// Whether a sphere touches a collider's shape, by the same measures the contact generators use
// (a box is its inner box rounded by its margin), without setting up a collision algorithm and a
// contact manifold for every candidate.
bool SphereTouches(const ColliderRecord& r, const btTransform& pose, const btVector3& centre,
                   btScalar radius) {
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

    void Consider(ColliderRecord& r, const btTransform& pose) {
        if (!Queryable(&r, mask_, triggers_) || r.queryStamp == stamp_ || r.shape == nullptr ||
            r.placeholder) {
            return;
        }
        if (SphereTouches(r, pose, centre_, radius_)) {
            r.queryStamp = stamp_;
            out_.push_back(r.collider);
        }
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ColliderRecord* r = RecordOf(object)) {
            Consider(*r, object->getWorldTransform());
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

// The sphere as every overlap measures it (a point is a tiny sphere); false for none at all.
bool QuerySphere(const Vec3& centre, float radius, btVector3& c, btScalar& r) {
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0.0f) {
        return false;
    }
    c = ToBt(centre);
    r = std::max(radius, 1e-4f);
    return true;
}

// Whether a quiet collider's shape may reach the sphere: its object's position lies within its
// reach of it. The quiet grid's columns only narrow the search; this is the test.
bool MayReachSphere(const ColliderRecord& q, const btVector3& c, btScalar r) {
    const btScalar reach = r + q.gridReach;
    return (ToBt(q.position) - c).length2() <= reach * reach;
}

// An overlap's answer in the order the colliders joined the world (orderOf tells a collider's).
template <typename OrderOf>
void SortByJoinOrder(std::vector<Collider*>& out, OrderOf orderOf) {
    std::sort(out.begin(), out.end(),
              [&](const Collider* a, const Collider* b) { return orderOf(a) < orderOf(b); });
}

// Whether a quiet collider's shape may reach the segment: its object's position lies within its
// reach of it. Most of a crowd around a ray cast down is passed over here.
bool MayReachSegment(const ColliderRecord& r, const btVector3& from, const btVector3& to) {
    const btVector3 p = ToBt(r.position);
    const btVector3 d = to - from;
    if (d.x() == 0 && d.z() == 0) {
        // A segment straight up or down (a ray cast at the ground): the way to it has the same
        // horizontal part wherever along it, and rounding never makes a sum smaller, so a
        // collider whose horizontal distance alone is beyond its reach fails the test below too.
        const btScalar hx = from.x() - p.x();
        const btScalar hz = from.z() - p.z();
        if (hx * hx + hz * hz > r.gridReach * r.gridReach) {
            return false;
        }
    }
    const btScalar len2 = d.length2();
    btScalar t = len2 > 0 ? (p - from).dot(d) / len2 : 0;
    t = std::clamp<btScalar>(t, 0, 1);
    const btScalar reach = r.gridReach;
    return (from + d * t - p).length2() <= reach * reach;
}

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
    const bool quiet = w.QuietWorldMayHold(mask) && !w.grid.empty();
    btVector3 lo;
    btVector3 hi;
    w.broadphase.getBroadphaseAabb(lo, hi);
    if (btVector3 quietLo, quietHi; quiet && w.grid.Bounds(quietLo, quietHi)) {
        lo.setMin(quietLo);
        hi.setMax(quietHi);
    }
    // The farthest corner, by its squared distance: the square root only grows with it (and
    // rounds the same), so one root of the largest is the largest root.
    btScalar reach2 = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 c((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                          (corner & 4) ? hi.z() : lo.z());
        reach2 = std::max(reach2, (c - ToBt(origin)).length2());
    }
    const btScalar reach = btSqrt(reach2);
    const float length = std::min(maxDistance, static_cast<float>(reach) + 1.0f);
    const float span = length + kRayBackOff;
    const btVector3 start = ToBt(origin - dir * kRayBackOff);
    const btVector3 to = ToBt(origin + dir * length);
    NearestRay callback(ToBt(origin), start, to, mask, triggers);
    w.rays.Catch(w.world.getCollisionObjectArray());
    callback.ConsiderAll(w.rays);
    if (callback.tied()) {
        callback.Forget();
        w.world.rayTest(start, to, callback);
    }
#ifndef NDEBUG
    {
        // Checked builds ask Bullet's own walk too: the index must find the very same hit.
        NearestRay walked(ToBt(origin), start, to, mask, triggers);
        w.world.rayTest(start, to, walked);
        assert(walked.hit() == callback.hit() && walked.nearest() == callback.nearest());
    }
#endif
    if (quiet) {
        w.grid.ForEachAlong(start, to, [&](ColliderRecord& r) {
            if (MayReachSegment(r, start, to)) {
                callback.Consider(r, Impl::PoseNow(r));
            }
        });
    }
    const ColliderRecord* r = callback.hit();
    if (r == nullptr) {
        return false;
    }
    hit.distance = std::max(static_cast<float>(callback.nearest()) * span - kRayBackOff, 0.0f);
    hit.point = origin + dir * hit.distance;
    hit.normal = Normalized(FromBt(callback.normal()));
    hit.collider = r->collider;
    return true;
}

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, LayerBits mask,
                                 std::vector<Collider*>& out, QueryTriggers triggers) {
    out.clear();
    btVector3 c;
    btScalar r = 0;
    if (!QuerySphere(centre, radius, c, r)) {
        return;
    }
    Impl& w = *impl_;
    const btVector3 extent(r, r, r);
    SphereCandidates callback(c, r, mask, triggers, ++w.queryStamp, out);
    w.broadphase.aabbTest(c - extent, c + extent, callback);
    if (w.QuietWorldMayHold(mask)) {
        w.grid.ForEachNear(static_cast<float>(c.x() - r), static_cast<float>(c.z() - r),
                           static_cast<float>(c.x() + r), static_cast<float>(c.z() + r),
                           [&](ColliderRecord& q) {
                               if (MayReachSphere(q, c, r)) {
                                   callback.Consider(q, Impl::PoseNow(q));
                               }
                           });
    }
    SortByJoinOrder(out, [&w](const Collider* a) { return w.Record(a->worldSlot_).order; });
}

void PhysicsWorld::OverlapSphereAmong(const Vec3& centre, float radius, LayerBits mask,
                                      const std::vector<Collider*>& candidates, std::vector<Collider*>& out,
                                      QueryTriggers triggers) {
    out.clear();
    btVector3 c;
    btScalar r = 0;
    if (!QuerySphere(centre, radius, c, r)) {
        return;
    }
    Impl& w = *impl_;
    const btVector3 extent(r, r, r);
    SphereCandidates callback(c, r, mask, triggers, ++w.queryStamp, out);
    // Each candidate is shown to the test exactly when OverlapSphere's broad phases would show it:
    // a stepped collider whose leaf in Bullet's tree meets the sphere's box, a quiet one that the
    // grid visits and whose reach meets the sphere.
    const btDbvtVolume box = btDbvtVolume::FromMM(c - extent, c + extent);
    const bool quietToo = w.QuietWorldMayHold(mask);
    const auto minX = static_cast<float>(c.x() - r);
    const auto minZ = static_cast<float>(c.z() - r);
    const auto maxX = static_cast<float>(c.x() + r);
    const auto maxZ = static_cast<float>(c.z() + r);
    for (Collider* candidate : candidates) {
        if (candidate == nullptr || candidate->worldSlot_ < 0) {
            continue;
        }
        ColliderRecord& q = w.Record(candidate->worldSlot_);
        if (q.home == RecordHome::Stepped) {
            const auto* proxy = static_cast<const btDbvtProxy*>(q.object->getBroadphaseHandle());
            if (proxy != nullptr && proxy->leaf != nullptr && Intersect(proxy->leaf->volume, box)) {
                callback.Consider(q, q.object->getWorldTransform());
            }
        } else if (q.home == RecordHome::Quiet && quietToo && w.grid.Visits(q, minX, minZ, maxX, maxZ) &&
                   MayReachSphere(q, c, r)) {
            callback.Consider(q, Impl::PoseNow(q));
        }
    }
    SortByJoinOrder(out, [&w](const Collider* a) { return w.Record(a->worldSlot_).order; });
}

float PhysicsWorld::ShapeReach(const Collider& collider) const {
    if (collider.worldSlot_ < 0) {
        return -1.0f;
    }
    const ColliderRecord& q = impl_->Record(collider.worldSlot_);
    if (q.home == RecordHome::Quiet) {
        return q.gridReach;
    }
    if (q.home != RecordHome::Stepped) {
        return -1.0f;
    }
    // As the grid measures it: the shape's extent about its centre and the way to that centre.
    // Kept until the record's pose or shape changes (see ColliderRecord::steppedReachKnown).
    if (!q.steppedReachKnown) {
        q.steppedReach = q.extentLength + (q.origin - q.position).Length() * 1.001f + 1e-4f;
        q.steppedReachKnown = true;
    }
    return q.steppedReach;
}

}  // namespace lr
