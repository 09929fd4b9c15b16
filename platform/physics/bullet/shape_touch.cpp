#include "platform/physics/bullet/shape_touch.hpp"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {

// A shape as a core (point, segment or box) grown by a radius: spheres and capsules are round
// cores, a box met by a round shape is its inner box grown by its margin.
struct Core {
    btTransform pose;
    btVector3 half{0, 0, 0};     // box core's half extents (zero for points and segments)
    btVector3 segment{0, 0, 0};  // half segment, in the shape's frame (zero for a point or a box)
    btScalar radius = 0;
    bool box = false;
};

Core CoreOf(const ColliderRecord& r, const btTransform& pose) {
    Core c;
    c.pose = pose;
    switch (r.shapeKind) {
        case ColliderShape::Box: {
            const auto* box = static_cast<const btBoxShape*>(r.shape.get());
            c.box = true;
            c.half = box->getHalfExtentsWithoutMargin();
            c.radius = box->getMargin();
            break;
        }
        case ColliderShape::Sphere:
            c.radius = static_cast<const btSphereShape*>(r.shape.get())->getRadius();
            break;
        case ColliderShape::Capsule: {
            const auto* capsule = static_cast<const btCapsuleShape*>(r.shape.get());
            c.segment[capsule->getUpAxis()] = capsule->getHalfHeight();
            c.radius = capsule->getRadius();
            break;
        }
    }
    return c;
}

// Squared distance from a point (in the box's frame) to a box at the origin.
btScalar PointBoxDistance2(const btVector3& p, const btVector3& half) {
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar excess = std::fabs(p[i]) - half[i];
        if (excess > 0) {
            d2 += excess * excess;
        }
    }
    return d2;
}

// Closest squared distance between segments p0 + s (p1 - p0) and q0 + t (q1 - q0), s, t in 0..1.
btScalar SegmentSegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                                 const btVector3& q1) {
    const btVector3 d1 = p1 - p0;
    const btVector3 d2 = q1 - q0;
    const btVector3 r = p0 - q0;
    const btScalar a = d1.length2();
    const btScalar e = d2.length2();
    const btScalar f = d2.dot(r);
    btScalar s = 0;
    btScalar t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) {
        return r.length2();
    }
    if (a <= SIMD_EPSILON) {
        t = std::clamp<btScalar>(f / e, 0, 1);
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = std::clamp<btScalar>(-c / a, 0, 1);
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            s = denom > SIMD_EPSILON ? std::clamp<btScalar>((b * f - c * e) / denom, 0, 1) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp<btScalar>(-c / a, 0, 1);
            } else if (t > 1) {
                t = 1;
                s = std::clamp<btScalar>((b - c) / a, 0, 1);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

// Closest squared distance from a segment (given in the box's frame) to a box at the origin: the
// distance along the segment is convex, so a golden-section search finds its least value.
btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& half) {
    const btVector3 d = p1 - p0;
    if (d.length2() <= SIMD_EPSILON) {
        return PointBoxDistance2(p0, half);
    }
    btScalar lo = 0;
    btScalar hi = 1;
    constexpr btScalar kGolden = btScalar(0.6180339887);
    btScalar x1 = hi - kGolden * (hi - lo);
    btScalar x2 = lo + kGolden * (hi - lo);
    btScalar f1 = PointBoxDistance2(p0 + d * x1, half);
    btScalar f2 = PointBoxDistance2(p0 + d * x2, half);
    for (int i = 0; i < 40; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = PointBoxDistance2(p0 + d * x1, half);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = PointBoxDistance2(p0 + d * x2, half);
        }
    }
    return std::min({f1, f2, PointBoxDistance2(p0, half), PointBoxDistance2(p1, half)});
}

// Two boxes overlap unless one of the fifteen separating axes parts them.
bool BoxesOverlap(const btTransform& a, const btVector3& ha, const btTransform& b, const btVector3& hb) {
    const btMatrix3x3& ra = a.getBasis();
    const btMatrix3x3& rb = b.getBasis();
    const btVector3 t = b.getOrigin() - a.getOrigin();
    btVector3 axesA[3];
    btVector3 axesB[3];
    for (int i = 0; i < 3; ++i) {
        axesA[i] = ra.getColumn(i);
        axesB[i] = rb.getColumn(i);
    }
    auto parts = [&](const btVector3& axis) {
        if (axis.length2() <= SIMD_EPSILON) {
            return false;  // parallel edges: their faces' axes decide
        }
        btScalar reach = 0;
        for (int i = 0; i < 3; ++i) {
            reach += ha[i] * std::fabs(axesA[i].dot(axis)) + hb[i] * std::fabs(axesB[i].dot(axis));
        }
        return std::fabs(t.dot(axis)) > reach;
    };
    for (int i = 0; i < 3; ++i) {
        if (parts(axesA[i]) || parts(axesB[i])) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (parts(axesA[i].cross(axesB[j]))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool ShapesTouch(const ColliderRecord& a, const btTransform& poseA, const ColliderRecord& b,
                 const btTransform& poseB) {
    if (a.shape == nullptr || b.shape == nullptr || a.placeholder || b.placeholder) {
        return false;
    }
    if (a.shapeKind == ColliderShape::Box && b.shapeKind == ColliderShape::Box) {
        return BoxesOverlap(poseA, static_cast<const btBoxShape*>(a.shape.get())->getHalfExtentsWithMargin(),
                            poseB, static_cast<const btBoxShape*>(b.shape.get())->getHalfExtentsWithMargin());
    }
    Core ca = CoreOf(a, poseA);
    Core cb = CoreOf(b, poseB);
    if (cb.box) {
        std::swap(ca, cb);  // at most one box from here on
    }
    const btScalar reach = ca.radius + cb.radius;
    if (ca.box) {
        // The round shape's segment in the box's frame.
        const btTransform toBox = ca.pose.inverseTimes(cb.pose);
        const btVector3 p0 = toBox(-cb.segment);
        const btVector3 p1 = toBox(cb.segment);
        const btScalar reach2 = reach * reach;
        if (PointBoxDistance2(p0, ca.half) <= reach2 || PointBoxDistance2(p1, ca.half) <= reach2) {
            return true;  // an end touches: most pairs of a crowded volume
        }
        const btScalar far = ca.half.length() + reach;
        if (SegmentSegmentDistance2(p0, p1, btVector3(0, 0, 0), btVector3(0, 0, 0)) > far * far) {
            return false;  // the segment passes beyond the box's bounding sphere
        }
        return SegmentBoxDistance2(p0, p1, ca.half) <= reach2;
    }
    const btScalar d2 = SegmentSegmentDistance2(ca.pose(-ca.segment), ca.pose(ca.segment),
                                                cb.pose(-cb.segment), cb.pose(cb.segment));
    return d2 <= reach * reach;
}

}  // namespace lr
