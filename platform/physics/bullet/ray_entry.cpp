/*
 * Finds where a segment first meets a box, sphere or capsule by solving for it directly. RayEntry
 * moves both end points into the shape's local space, hands them to the solver for the record's
 * kind, and turns the resulting normal back to world space. The capsule solver is built from the
 * sphere solver, used once for the side and once for each cap. On a miss, neither the fraction nor
 * the normal is written.
 */
#include "platform/physics/bullet/ray_entry.hpp"

#include <cmath>

namespace lr {

namespace {

// Entry of the segment p + t d (t in 0..1) into a sphere at the local origin.
bool SphereEntry(const btVector3& p, const btVector3& d, btScalar radius, btScalar& t) {
    // Solves a t² + 2 b t + c = 0, with the factor 2 cancelled out. From x = -3 moving +4 at
    // radius 1: a = 16, b = -12, c = 8, disc = 16, so t = (12 - 4) / 16 = 0.5.
    const btScalar a = d.length2();
    const btScalar b = p.dot(d);
    const btScalar c = p.length2() - radius * radius;
    if (a <= SIMD_EPSILON || c < 0) {
        return false;  // no motion, or starting inside
    }
    const btScalar disc = b * b - a * c;
    if (disc < 0) {
        return false;
    }
    const btScalar hit = (-b - btSqrt(disc)) / a;
    if (hit < 0 || hit > 1) {
        return false;
    }
    t = hit;
    return true;
}

// Clips the segment against three pairs of faces; the last axis to raise the entry names the face
// hit.
bool BoxEntry(const btVector3& p, const btVector3& d, const btVector3& half, btScalar& t, btVector3& n) {
    btScalar enter = 0;
    btScalar leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to these faces: dividing would blow up, so only the start position decides.
        if (std::fabs(d[i]) <= SIMD_EPSILON) {
            if (p[i] < -half[i] || p[i] > half[i]) {
                return false;
            }
            continue;
        }
        btScalar near = (-half[i] - p[i]) / d[i];
        btScalar far = (half[i] - p[i]) / d[i];
        if (near > far) {
            std::swap(near, far);
        }
        if (near > enter) {
            enter = near;
            axis = i;
        }
        leave = std::min(leave, far);
        if (enter > leave) {
            return false;
        }
    }
    if (axis < 0) {
        return false;  // starts inside
    }
    t = enter;
    n.setValue(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

bool CapsuleEntry(const btVector3& p, const btVector3& d, int axis, btScalar halfHeight, btScalar radius,
                  btScalar& t, btVector3& n) {
    bool hit = false;
    // The side: the segment against the infinite cylinder, kept where it lies between the caps.
    btVector3 pr = p;
    // Dropping the axis component turns the sphere test into a circle test. Motion straight along
    // the axis leaves no length here, so the caps decide.
    btVector3 dr = d;
    pr[axis] = 0;
    dr[axis] = 0;
    btScalar side = 0;
    if (SphereEntry(pr, dr, radius, side)) {
        const btScalar along = p[axis] + side * d[axis];
        if (along >= -halfHeight && along <= halfHeight) {
            t = side;
            n = (pr + dr * side) / radius;
            hit = true;
        }
    }
    // The caps.
    for (const btScalar end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        btScalar cap = 0;
        // From outside, a segment gets to a cap sphere's buried half only after crossing the outer
        // surface, so the smallest t wins.
        if (SphereEntry(p - centre, d, radius, cap) && (!hit || cap < t)) {
            t = cap;
            n = (p + d * cap - centre) / radius;
            hit = true;
        }
    }
    return hit;
}

}  // namespace

bool RayEntry(const ColliderRecord& record, const btTransform& pose, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normal) {
    // A placeholder is a sphere whatever shapeKind says, so it must be turned away before the
    // casts below.
    if (record.shape == nullptr || record.placeholder) {
        return false;
    }
    // A rigid pose keeps proportions along the segment, so the local fraction holds in world space
    // too.
    const btVector3 p = pose.invXform(from);
    const btVector3 d = pose.invXform(to) - p;
    btVector3 n(0, 0, 0);
    bool hit = false;
    switch (record.shapeKind) {
        case ColliderShape::Box:
            hit =
                BoxEntry(p, d, static_cast<const btBoxShape*>(record.shape.get())->getHalfExtentsWithMargin(),
                         fraction, n);
            break;
        case ColliderShape::Sphere: {
            hit = SphereEntry(p, d, static_cast<const btSphereShape*>(record.shape.get())->getRadius(),
                              fraction);
            if (hit) {
                n = (p + d * fraction).normalized();
            }
            break;
        }
        case ColliderShape::Capsule: {
            const auto* capsule = static_cast<const btCapsuleShape*>(record.shape.get());
            hit = CapsuleEntry(p, d, capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius(),
                               fraction, n);
            break;
        }
    }
    if (hit) {
        normal = pose.getBasis() * n;
    }
    return hit;
}

}  // namespace lr
