/*
 * Reduces each pair to a yes or no: processCollision tests both shapes at the wrappers' world
 * poses and files the slots of a touching pair with TriggerPairs, leaving Bullet's result
 * untouched.
 */
#include "platform/physics/bullet/touch_algorithm.hpp"

#include "platform/physics/bullet/shape_touch.hpp"

namespace lr {

void TouchAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                      const btCollisionObjectWrapper* body1, const btDispatcherInfo& /*info*/,
                                      btManifoldResult* /*result*/) {
    const ColliderRecord* a = RecordOf(body0->getCollisionObject());
    const ColliderRecord* b = RecordOf(body1->getCollisionObject());
    if (a != nullptr && b != nullptr &&
        ShapesTouch(*a, body0->getWorldTransform(), *b, body1->getWorldTransform())) {
        // Nothing is noted for a pair that is apart: its absence from the step's list is what Diff
        // turns into an exit.
        pairs_.AddTouching(a->slot, b->slot);
    }
}

btScalar TouchAlgorithm::calculateTimeOfImpact(btCollisionObject* /*body0*/, btCollisionObject* /*body1*/,
                                               const btDispatcherInfo& /*info*/,
                                               btManifoldResult* /*result*/) {
    return 1;  // no sweep: volumes report what touches at each step
}

void TouchAlgorithm::getAllContactManifolds(btManifoldArray& /*manifolds*/) {}

}  // namespace lr
