#pragma once
// What a ray cast reports about the nearest collider it met.
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace lr {

class Collider;
class GameObject;
class RigidBody;

struct RaycastHit {
    Vec3 point{};            // world point where the ray met the collider's surface
    Vec3 normal{};           // surface normal there, unit length
    float distance = 0.0f;   // from the ray's origin to point
    Ref<Collider> collider;  // empty when nothing was hit (or the collider has been destroyed since)

    // The object of the hit collider, or nullptr.
    GameObject* gameObject() const;
    // The rigid body on the hit collider's object, or nullptr.
    RigidBody* rigidbody() const;
};

}  // namespace lr
