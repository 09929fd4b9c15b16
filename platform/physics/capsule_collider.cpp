/*
 * Lists the capsule's radius, height and axis after the base collider's fields, bounding both
 * sizes below at zero.
 */
#include "platform/physics/capsule_collider.hpp"

namespace lr {

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Visit(v, "radius", radius, InRange(0.0, std::numeric_limits<double>::infinity()));
    Visit(v, "height", height, InRange(0.0, std::numeric_limits<double>::infinity()));
    Visit(v, "direction", direction);
}

}  // namespace lr
