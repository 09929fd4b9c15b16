#pragma once
// A sphere collider; its radius is scaled by the largest axis of the object's scale.
#include "platform/physics/collider.hpp"

namespace lr {

class SphereCollider final : public Collider {
    LR_COMPONENT(SphereCollider)
public:
    void VisitFields(FieldVisitor& v) override;
    ColliderShape shape() const override { return ColliderShape::Sphere; }

    SphereCollider() = default;
    SphereCollider(const SphereCollider& other) : Collider(other), radius(this, other.radius) {}
    Watched<float> radius{this, 0.5f};
};

}  // namespace lr
