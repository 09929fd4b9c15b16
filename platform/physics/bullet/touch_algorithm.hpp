#pragma once
// Engine-internal: the collision algorithm of every pair that involves a trigger. Trigger pairs
// never push anything, so instead of contact points the step only learns whether the two shapes
// touch, and a touching pair is noted for the trigger enter and exit reports.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/collider_record.hpp"
#include "platform/physics/bullet/trigger_pairs.hpp"

namespace lr {

class TouchAlgorithm final : public btCollisionAlgorithm {
public:
    TouchAlgorithm(const btCollisionAlgorithmConstructionInfo& info, TriggerPairs& pairs)
        : btCollisionAlgorithm(info), pairs_(pairs) {}

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    TriggerPairs& pairs_;
};

}  // namespace lr
