/*
 * Holds a body's settings, velocities and accumulated forces, and tells the PhysicsWorld what
 * changed instead of stepping anything itself. Forces and hand-set velocities gather in pending
 * fields and dirty flags, and Pend lists the body with the world for its next step. A worldSlot_
 * of zero or more means the body is in the world; with a negative slot the values are only stored
 * here.
 */
#include "platform/physics/rigid_body.hpp"

#include "platform/core/context.hpp"
#include "platform/physics/physics_world.hpp"

namespace lr {

// Each watched field is rebuilt with this as its owner, so later changes report to the copy and
// not to the source. Velocities, pending forces and the world slot are left at their defaults: the
// copy joins the world in its own Awake.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      isKinematic(this, other.isKinematic),
      useGravity(this, other.useGravity),
      mass(this, other.mass),
      drag(this, other.drag),
      angularDrag(this, other.angularDrag) {}

void RigidBody::OnFieldChanged() {
    // Of creates a world on first use, so HasStatics is asked first: a field change must not bring
    // one into being.
    if (worldSlot_ >= 0 && context().HasStatics<PhysicsWorld>()) {
        PhysicsWorld::Of(context()).FieldsChanged(worldSlot_);
    }
}

void RigidBody::VisitFields(FieldVisitor& v) {
    Visit(v, "isKinematic", isKinematic);
    Visit(v, "useGravity", useGravity);
    Visit(v, "mass", mass, Positive());
    Visit(v, "drag", drag, InRange(0.0, std::numeric_limits<double>::infinity()));
    Visit(v, "angularDrag", angularDrag, InRange(0.0, std::numeric_limits<double>::infinity()));
}

void RigidBody::Awake() {
    PhysicsWorld::Of(context()).AddBody(*this);
}

void RigidBody::OnDestroy() {
    if (worldSlot_ >= 0 && context().HasStatics<PhysicsWorld>()) {
        PhysicsWorld::Of(context()).RemoveBody(*this);
    }
}

void RigidBody::MovePosition(const Vec3& position) {
    transform().SetPosition(position);
    if (worldSlot_ >= 0) {
        PhysicsWorld::Of(context()).BodyMoved(*this);
    }
}

void RigidBody::MoveRotation(const Quat& rotation) {
    transform().SetRotation(rotation);
    if (worldSlot_ >= 0) {
        PhysicsWorld::Of(context()).BodyMoved(*this);
    }
}

void RigidBody::Pend() {
    pending_ = true;
    if (worldSlot_ >= 0) {
        PhysicsWorld::Of(context()).ForcesDue(*this);
    }
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    Pend();
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Scaled by the mass at the time of the call: an acceleration of 3 on a mass of 2 adds
            // 6 to the force.
            pendingForce_ += force * mass;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    Pend();
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            pendingTorque_ += torque;
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            pendingAngularImpulse_ += torque;
            break;
    }
}

void RigidBody::CurrentVelocities(Vec3& linear, Vec3& angular) const {
    if (worldSlot_ >= 0) {
        PhysicsWorld::Of(context()).MotionVelocity(*this, linear, angular);
        return;
    }
    linear = velocity_;
    angular = angularVelocity_;
}

Vec3 RigidBody::velocity() const {
    Vec3 linear;
    Vec3 angular;
    CurrentVelocities(linear, angular);
    return linear;
}

Vec3 RigidBody::angularVelocity() const {
    Vec3 linear;
    Vec3 angular;
    CurrentVelocities(linear, angular);
    return angular;
}

// Stores both measured velocities, so that setting one by hand does not lose the other. They must
// be read before MotionSettled, which makes the world start measuring afresh.
void RigidBody::SettleMotion() {
    if (worldSlot_ >= 0) {
        PhysicsWorld& world = PhysicsWorld::Of(context());
        world.MotionVelocity(*this, velocity_, angularVelocity_);
        world.MotionSettled(*this);
    }
}

void RigidBody::SetVelocity(const Vec3& v) {
    SettleMotion();
    Pend();
    velocity_ = v;
    velocityDirty_ = true;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    SettleMotion();
    Pend();
    angularVelocity_ = w;
    angularVelocityDirty_ = true;
}

}  // namespace lr
