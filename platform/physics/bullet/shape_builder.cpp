/*
 * Builds and resizes the Bullet shape held by a record, then answers bounds and containment
 * questions about it. ShapeDims reads a collider's parameters into one vector, which FitShape
 * combines with the scale to resize the present shape or make another. NoteShapeBounds must follow
 * any such change, because ShapeBounds works from the extent and rule it stores rather than from
 * the shape. A body with no collider gets a small sphere from FitPlaceholderShape, flagged so that
 * it is not mistaken for a real one.
 */
#include "platform/physics/bullet/shape_builder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace lr {

namespace {

constexpr float kMinExtent = 1e-4f;  // a collider scaled to nothing keeps a sliver of a shape
constexpr float kBoxMargin = 0.04f;  // Bullet's default, shrunk for small boxes
constexpr float kInsideTolerance = 1e-4f;

// A mirrored (negative) scale gives the same size as a positive one.
float Extent(float v) {
    return std::max(std::fabs(v), kMinExtent);
}

btCollisionShape* MakeCapsule(float radius, float height, int axis) {
    // Bullet measures a capsule between its cap centres, while ours counts the caps: radius 0.5
    // and height 2 give 1. A height under two radii gives 0, leaving just a ball.
    const float cylinder = std::max(height - 2.0f * radius, 0.0f);
    switch (axis) {
        case 0:
            return new btCapsuleShapeX(radius, cylinder);
        case 2:
            return new btCapsuleShapeZ(radius, cylinder);
        default:
            return new btCapsuleShape(radius, cylinder);
    }
}

void ResizeBox(btBoxShape& box, const btVector3& half) {
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    // A tenth of the thinnest half extent, capped: 0.1 gives a margin of 0.01, while 0.5 gives
    // 0.04.
    const btScalar margin = std::min<btScalar>(kBoxMargin, smallest * 0.1f);
    // Bullet keeps the box's dimensions minus its margin; set both so the total stays exact.
    box.setImplicitShapeDimensions(half - btVector3(box.getMargin(), box.getMargin(), box.getMargin()));
    // setMargin shifts the stored dimensions by the change in margin, which is why the old margin
    // was subtracted above. For a half extent of 0.1 going from margin 0.04 to 0.01, 0.06 is
    // stored first and becomes 0.09, still 0.1 in total.
    box.setMargin(margin);
}

}  // namespace

Vec3 ShapeDims(const Collider& collider) {
    switch (collider.shape()) {
        case ColliderShape::Box:
            return static_cast<const BoxCollider&>(collider).size;
        case ColliderShape::Sphere:
            return {static_cast<const SphereCollider&>(collider).radius, 0.0f, 0.0f};
        case ColliderShape::Capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(collider);
            // The direction travels as a float in z; FitShape turns it back into an axis index.
            return {c.radius, c.height, static_cast<float>(c.direction.get())};
        }
    }
    return {};
}

bool FitShape(ColliderRecord& record, ColliderShape kind, const Vec3& dims, const Vec3& scale) {
    // Must be worked out before the fields below are overwritten. It guards the casts: the old
    // shape has to be of this very kind, and a placeholder is a sphere under any kind.
    const bool reuse = record.shape != nullptr && record.shapeKind == kind && !record.placeholder;
    record.shapeKind = kind;
    record.placeholder = false;
    const Vec3 s{Extent(scale.x), Extent(scale.y), Extent(scale.z)};
    switch (kind) {
        case ColliderShape::Box: {
            // Size 2 at scale -3 gives a half extent of 3.
            const btVector3 half(Extent(dims.x * s.x) * 0.5f, Extent(dims.y * s.y) * 0.5f,
                                 Extent(dims.z * s.z) * 0.5f);
            auto* box = reuse ? static_cast<btBoxShape*>(record.shape.get()) : nullptr;
            if (box != nullptr) {
                ResizeBox(*box, half);
                return false;
            }
            auto fresh = std::make_unique<btBoxShape>(half);
            ResizeBox(*fresh, half);
            record.shape = std::move(fresh);
            return true;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1, 2, 3)
            // becomes 1.5.
            const float radius = Extent(dims.x * std::max({s.x, s.y, s.z}));
            auto* sphere = reuse ? static_cast<btSphereShape*>(record.shape.get()) : nullptr;
            if (sphere != nullptr) {
                sphere->setUnscaledRadius(radius);
                return false;
            }
            record.shape = std::make_unique<btSphereShape>(radius);
            return true;
        }
        case ColliderShape::Capsule: {
            const int axis = std::clamp(static_cast<int>(dims.z), 0, 2);
            const float axisScale = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
            // The radius follows the larger of the two scales across the axis. Upright with radius
            // 0.5, height 2 and scale (2, 3, 1), it becomes radius 1 and height 6.
            const float sideScale =
                axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            const float radius = Extent(dims.x * sideScale);
            const float height = std::max(dims.y * axisScale, 0.0f);
            record.shape.reset(MakeCapsule(radius, height, axis));
            return true;
        }
    }
    return false;
}

void FitPlaceholderShape(ColliderRecord& record) {
    // An existing placeholder is kept, so repeated calls allocate nothing; a real shape is
    // replaced.
    if (record.shape == nullptr || !record.placeholder) {
        record.shape = std::make_unique<btSphereShape>(0.01f);
        record.placeholder = true;
    }
}

void NoteShapeBounds(ColliderRecord& record) {
    // Set first, so a missing shape or an unlisted type is left with the slow but general rule.
    record.boundsRule = BoundsRule::AskShape;
    if (record.shape == nullptr) {
        return;
    }
    // At the identity pose the bounds are exactly -/+ the extent the shape turns with a pose.
    btVector3 lo;
    btVector3 hi;
    record.shape->getAabb(btTransform::getIdentity(), lo, hi);
    record.localExtent = hi;
    // The distance from centre to corner of the bounds, which no turn of the shape can exceed.
    record.extentLength = static_cast<float>(hi.length());
    record.steppedReachKnown = false;
    switch (record.shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            record.boundsRule = BoundsRule::Sphere;
            break;
        case BOX_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
            record.boundsRule = BoundsRule::Turned;
            break;
        default:
            break;
    }
}

void ShapeBounds(const ColliderRecord& record, const btTransform& pose, btVector3& lo, btVector3& hi) {
    switch (record.boundsRule) {
        case BoundsRule::Sphere:
            lo = pose.getOrigin() - record.localExtent;
            hi = pose.getOrigin() + record.localExtent;
            return;
        case BoundsRule::Turned: {
            const btMatrix3x3 turn = pose.getBasis().absolute();
            // Each world axis adds up what the turned local extents contribute to it. Extents (2,
            // 1, 1) turned a quarter about y give (1, 1, 2).
            const btVector3 extent = record.localExtent.dot3(turn[0], turn[1], turn[2]);
            lo = pose.getOrigin() - extent;
            hi = pose.getOrigin() + extent;
            return;
        }
        case BoundsRule::AskShape:
            break;
    }
    // This path needs a shape: a record without one also carries AskShape, so callers must not ask
    // for its bounds.
    record.shape->getAabb(pose, lo, hi);
}

bool ShapeContains(const ColliderRecord& record, const btTransform& pose, const btVector3& worldPoint) {
    if (record.shape == nullptr || record.collider == nullptr) {
        return false;
    }
    const btVector3 p = pose.invXform(worldPoint);
    switch (record.shapeKind) {
        case ColliderShape::Box: {
            const btVector3 half =
                static_cast<const btBoxShape*>(record.shape.get())->getHalfExtentsWithMargin();
            // With a half extent of 0.5, a point at 0.49995 counts as outside and one at 0.4998 as
            // inside.
            return std::fabs(p.x()) < half.x() - kInsideTolerance &&
                   std::fabs(p.y()) < half.y() - kInsideTolerance &&
                   std::fabs(p.z()) < half.z() - kInsideTolerance;
        }
        case ColliderShape::Sphere: {
            const btScalar r =
                static_cast<const btSphereShape*>(record.shape.get())->getRadius() - kInsideTolerance;
            // The sign is tested first, because squaring a negative r would make a tiny sphere
            // seem to contain points.
            return r > 0 && p.length2() < r * r;
        }
        case ColliderShape::Capsule: {
            const auto* capsule = static_cast<const btCapsuleShape*>(record.shape.get());
            const int axis = capsule->getUpAxis();
            const btScalar halfHeight = capsule->getHalfHeight();
            btVector3 onSegment(0, 0, 0);
            // The nearest point on the line between the cap centres reduces this to a sphere test.
            // With half height 1 and radius 0.5, a point 1.3 up and 0.2 aside is measured from 1:
            // 0.09 + 0.04 = 0.13, below about 0.25, so inside.
            onSegment[axis] = std::clamp(p[axis], -halfHeight, halfHeight);
            const btScalar r = capsule->getRadius() - kInsideTolerance;
            return r > 0 && (p - onSegment).length2() < r * r;
        }
    }
    return false;
}

}  // namespace lr
