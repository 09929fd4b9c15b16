#pragma once
// A rigid body: the first collider on the same object is its shape. Kinematic bodies move only
// when told (MovePosition, or a transform set directly) and push dynamic bodies; dynamic bodies
// fly, fall, spin and land under gravity, impulses and torques.
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

class PhysicsWorld;

enum class ForceMode {
    Force,           // continuous force for one physics step (mass-dependent)
    Impulse,         // instant change of momentum (mass-dependent)
    VelocityChange,  // instant change of velocity
    Acceleration,    // continuous acceleration for one physics step
};

class RigidBody final : public Component {
    LR_COMPONENT(RigidBody)
public:
    RigidBody() = default;
    RigidBody(const RigidBody& other);
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    // Moves the body to a world position. Takes effect on the object's transform at once; a
    // kinematic body sweeps there in the next physics step (pushing dynamic bodies on the way).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    // Applied at the next physics step (impulses change the velocity at its start).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddImpulse(const Vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
    // A torque applied as a continuous force for one physics step.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vec3& w);

    // Authored settings; they may be changed at any time and apply from the next physics step.
    Watched<bool> isKinematic{this, false};
    Watched<bool> useGravity{this, true};
    Watched<float> mass{this, 1.0f};
    Watched<float> drag{this, 0.0f};          // linear damping per second
    Watched<float> angularDrag{this, 0.05f};  // angular damping per second
    void OnFieldChanged() override;

private:
    // Read with the settings above by every physics step: kept beside them, in one cache line.
    bool velocityDirty_ = false;
    bool angularVelocityDirty_ = false;
    bool pending_ = false;  // a force, impulse, torque or velocity waits for the next step
    int32_t worldSlot_ = -1;

    friend class PhysicsWorld;
    // Keeps the measured velocity before it is overwritten.
    void SettleMotion();
    // The stored velocities, or those the world measures from the last step's motion.
    void CurrentVelocities(Vec3& linear, Vec3& angular) const;
    // Something waits for the next step: the world lists the body.
    void Pend();
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    Vec3 pendingForce_{};           // force units, this step
    Vec3 pendingImpulse_{};         // momentum units
    Vec3 pendingVelocityChange_{};  // velocity units
    Vec3 pendingTorque_{};
    Vec3 pendingAngularImpulse_{};
};

}  // namespace lr
