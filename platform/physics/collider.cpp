/*
 * Ties a collider to the physics world: Awake registers it, trigger and field changes are passed
 * on while it holds a slot, and OnDestroy removes it.
 */
#include "platform/physics/collider.hpp"

#include "platform/core/context.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace lr {

void Collider::VisitFields(FieldVisitor& v) {
    Visit(v, "isTrigger", isTrigger_);
    Visit(v, "center", center);
}

void Collider::Awake() {
    PhysicsWorld::Of(context()).AddCollider(*this);
}

void Collider::OnDestroy() {
    // Nothing to remove if it never got a slot or the context holds no PhysicsWorld.
    if (worldSlot_ >= 0 && context().HasStatics<PhysicsWorld>()) {
        PhysicsWorld::Of(context()).RemoveCollider(*this);
    }
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) {
        return;
    }
    isTrigger_ = trigger;
    // With the slot still -1, only the flag changes and no world is told.
    if (worldSlot_ >= 0) {
        PhysicsWorld::Of(context()).ColliderChanged(*this);
    }
}

void Collider::OnFieldChanged() {
    if (worldSlot_ >= 0 && context().HasStatics<PhysicsWorld>()) {
        PhysicsWorld::Of(context()).FieldsChanged(worldSlot_);
    }
}

RigidBody* Collider::attachedRigidbody() const {
    return gameObject().GetComponent<RigidBody>();
}

}  // namespace lr
