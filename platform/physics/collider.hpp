#pragma once
// Base of the box, sphere and capsule colliders. A collider without a rigid body on its object is
// static: the world follows it when its transform is set directly. A trigger collider reports enter
// and exit to the components of both objects instead of pushing bodies apart.
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

class PhysicsWorld;
class RigidBody;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    static constexpr const char* kTypeName = "Collider";

    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    bool isTrigger() const { return isTrigger_; }
    // Switches between trigger volume and solid collider; may be called at any time, both ways.
    void SetTrigger(bool trigger);

    // A field (center, the shape's size, enabled) changed: the world revisits it at the next step.
    void OnFieldChanged() override;

    // The rigid body on this collider's own object, or nullptr (a static collider).
    RigidBody* attachedRigidbody() const;
    virtual ColliderShape shape() const = 0;

    // Centre of the shape in the object's own space.
    Watched<Vec3> center{this};

protected:
    Collider() = default;
    Collider(const Collider& other)
        : Component(other), center(this, other.center), isTrigger_(other.isTrigger_) {}

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    int32_t worldSlot_ = -1;  // the world's record of this collider, -1 when not registered
};

}  // namespace lr
