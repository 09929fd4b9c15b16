/*
 * Hands a visitor the base collider's fields first, then the box's size.
 */
#include "platform/physics/box_collider.hpp"

namespace lr {

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Visit(v, "size", size);
}

}  // namespace lr
