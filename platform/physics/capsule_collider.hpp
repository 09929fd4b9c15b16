#pragma once
// A capsule collider: height is the full length including both caps, along a local axis.
#include "platform/physics/collider.hpp"

namespace lr {

enum class CapsuleDirection { XAxis, YAxis, ZAxis };
LR_ENUM_NAMES(CapsuleDirection, "X-Axis", "Y-Axis", "Z-Axis");

class CapsuleCollider final : public Collider {
    LR_COMPONENT(CapsuleCollider)
public:
    void VisitFields(FieldVisitor& v) override;
    ColliderShape shape() const override { return ColliderShape::Capsule; }

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other)
        : Collider(other),
          radius(this, other.radius),
          height(this, other.height),
          direction(this, other.direction) {}
    Watched<float> radius{this, 0.5f};
    Watched<float> height{this, 2.0f};
    Watched<CapsuleDirection> direction{this, CapsuleDirection::YAxis};
};

}  // namespace lr
