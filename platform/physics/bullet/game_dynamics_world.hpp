#pragma once
// Engine-internal: Bullet's dynamics world with the per-step work for kinematic bodies cut down.
// Leaders and carried props are kinematic bodies that the game moves itself; the world already
// refits their bounds when they move, and most of them keep their turn from one step to the next.
#include <btBulletDynamicsCommon.h>

namespace lr {

class GameDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bounds of active objects; a kinematic body whose bounds were refitted at its current pose
    // already (when it was moved) hands the broad phase those bounds without a refit.
    void updateAabbs() override;

protected:
    // The motion of each kinematic body since the last step becomes its velocity, as Bullet does
    // it; a body whose rotation pair is the one measured last time reuses that turn.
    void saveKinematicState(btScalar timeStep) override;
};

}  // namespace lr
