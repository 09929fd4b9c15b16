/*
 * Turns the chosen transform a little on each update.
 */
#include "support/simple_rotation.hpp"

#include "platform/core/context.hpp"

namespace lr {

void SimpleRotation::VisitFields(FieldVisitor& v) {
    Visit(v, "rotateTr", rotateTr);
    Visit(v, "speed", speed);
    Visit(v, "axis", axis);
}

void SimpleRotation::Update() {
    if (Transform* t = rotateTr.Get()) {
        // At speed 180 with a unit axis, half a second turns it 90 degrees.
        t->Rotate(axis * (speed * context().time().unscaledDeltaTime));
    }
}

}  // namespace lr
