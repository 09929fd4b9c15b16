#pragma once
// A box collider: size is the full edge length on each local axis, before the object's scale.
#include "platform/physics/collider.hpp"

namespace lr {

class BoxCollider final : public Collider {
    LR_COMPONENT(BoxCollider)
public:
    void VisitFields(FieldVisitor& v) override;
    ColliderShape shape() const override { return ColliderShape::Box; }

    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) : Collider(other), size(this, other.size) {}
    Watched<Vec3> size{this, Vec3{1.0f, 1.0f, 1.0f}};
};

}  // namespace lr
