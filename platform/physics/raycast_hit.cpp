/*
 * Resolves the hit's collider reference on each call, so both lookups give nullptr for a miss or a
 * collider destroyed since the cast.
 */
#include "platform/physics/raycast_hit.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace lr {

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}

RigidBody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}

}  // namespace lr
