#pragma once
// Engine-internal: whether two colliders' shapes touch, by the measures Bullet's contact
// generators use (two boxes as exact boxes; a box met by a round shape as its inner box rounded by
// its margin), answered without contact points: trigger volumes only need to know "in or out".
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/collider_record.hpp"

namespace lr {

bool ShapesTouch(const ColliderRecord& a, const btTransform& poseA, const ColliderRecord& b,
                 const btTransform& poseB);

}  // namespace lr
