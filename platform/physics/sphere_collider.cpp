/*
 * Visits the base collider's fields first, then a radius of zero or more.
 */
#include "platform/physics/sphere_collider.hpp"

namespace lr {

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Visit(v, "radius", radius, InRange(0.0, std::numeric_limits<double>::infinity()));
}

}  // namespace lr
