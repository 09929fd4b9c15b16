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

    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::YAxis;
};

}  // namespace lr
