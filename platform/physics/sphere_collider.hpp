#pragma once
// A sphere collider; its radius is scaled by the largest axis of the object's scale.
#include "platform/physics/collider.hpp"

namespace lr {

class SphereCollider final : public Collider {
    LR_COMPONENT(SphereCollider)
public:
    void VisitFields(FieldVisitor& v) override;
    ColliderShape shape() const override { return ColliderShape::Sphere; }

    float radius = 0.5f;
};

}  // namespace lr
