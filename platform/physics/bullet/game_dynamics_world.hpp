#pragma once
// Engine-internal: Bullet's dynamics world with the per-step work for kinematic bodies cut down.
// Leaders and carried props are kinematic bodies that the game moves itself; the world already
// refits their bounds when they move, most of them keep their turn from one step to the next, and
// most props rest where they lie for the whole match.
#include <btBulletDynamicsCommon.h>

namespace lr {

// Bullet's solver with room kept for its working lists. It sizes them for each step's bodies and
// contacts, so a step with more than any before would ask the heap in the middle of a match.
class GameSolver final : public btSequentialImpulseConstraintSolver {
public:
    // Room for this many bodies and contact points in one step (more still works: the lists grow).
    void Reserve(int bodies, int contacts);
};

class GameDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    GameDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                      btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), dbvt_(broadphase) {}

    // Bounds of active objects; a kinematic body whose bounds were refitted at its current pose
    // already (when it was moved) hands the broad phase those bounds without a refit.
    void updateAabbs() override;

    // After a step: bodies the solver may have written to (any in a contact manifold) are measured
    // and refitted in full at the next step.
    void ForgetRestOfTouched();
    // Room in the list of moving bodies for `bodies`.
    void ReserveBodies(int bodies) { m_nonStaticRigidBodies.reserve(bodies); }

protected:
    // The motion of each kinematic body since the last step becomes its velocity, as Bullet does
    // it; a body whose rotation pair is the one measured last time reuses that turn, and a body
    // that stood still through the last measure and has not been touched since is left as it is.
    void saveKinematicState(btScalar timeStep) override;
    // Bullet integrates every dynamic body here only to learn whether a swept test is due, and
    // none is unless the body asks for one (a motion threshold): the others just reset their hit
    // fraction. Bodies that ask are swept exactly as Bullet does it, in the same order.
    void createPredictiveContacts(btScalar timeStep) override;

private:
    // What the broad phase does when handed the bounds its entry holds already, without the call:
    // its tree keeps the leaf, the entry joins this stage's list, the update is counted.
    bool SameBoundsAgain(btBroadphaseProxy* proxy);

    btDbvtBroadphase* dbvt_;
};

}  // namespace lr
