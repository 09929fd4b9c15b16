#pragma once
// Engine-internal: where a ray segment first enters a collider's shape, worked out exactly for the
// shapes colliders make (box, sphere, capsule) instead of by an iterative convex cast.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/collider_record.hpp"

namespace lr {

// The fraction along from -> to (0..1) where the segment enters the record's shape at the pose, and
// the outward surface normal there in world space; false when it misses or starts inside.
bool RayEntry(const ColliderRecord& record, const btTransform& pose, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normal);

}  // namespace lr
