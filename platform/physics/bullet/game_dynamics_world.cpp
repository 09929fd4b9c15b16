#include "platform/physics/bullet/game_dynamics_world.hpp"

#include <LinearMath/btTransformUtil.h>

#include <cmath>
#include <cstring>

#include "platform/physics/bullet/collider_record.hpp"

namespace lr {

namespace {

bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row) {
        if (std::memcmp(&a[row], &b[row], sizeof(btScalar) * 3) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void GameSolver::Reserve(int bodies, int contacts) {
    m_tmpSolverBodyPool.reserve(bodies);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts * 2);
    m_orderTmpConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts * 2);
}

bool GameDynamicsWorld::SameBoundsAgain(btBroadphaseProxy* handle) {
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    const btVector3& lo = proxy->m_aabbMin;
    const btVector3& hi = proxy->m_aabbMax;
    if (proxy->stage == btDbvtBroadphase::STAGECOUNT || proxy->leaf == nullptr ||
        !(lo.x() <= hi.x() && lo.y() <= hi.y() && lo.z() <= hi.z()) ||
        !proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
        return false;  // the broad phase moves or refits the leaf: let it
    }
    // The leaf holds the bounds, so the broad phase's update counts the call and changes nothing
    // but the entry's place at the head of this stage's list.
    btDbvtBroadphase& bp = *dbvt_;
    ++bp.m_updates_call;
    btDbvtProxy*& from = bp.m_stageRoots[proxy->stage];
    if (proxy->links[0] != nullptr) {
        proxy->links[0]->links[1] = proxy->links[1];
    } else {
        from = proxy->links[1];
    }
    if (proxy->links[1] != nullptr) {
        proxy->links[1]->links[0] = proxy->links[0];
    }
    proxy->stage = bp.m_stageCurrent;
    btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = to;
    if (to != nullptr) {
        to->links[0] = proxy;
    }
    to = proxy;
    return true;
}

void GameDynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) {
            continue;
        }
        ColliderRecord* r = RecordOf(object);
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (r != nullptr && r->boundsFresh && object->isKinematicObject() && proxy != nullptr) {
            // The bounds it holds are the ones a refit would compute; hand them over again so the
            // broad phase sees the same sequence of updates as before.
            if (SameBoundsAgain(proxy)) {
                continue;
            }
            const btVector3 lo = proxy->m_aabbMin;
            const btVector3 hi = proxy->m_aabbMax;
            getBroadphase()->setAabb(proxy, lo, hi, m_dispatcher1);
            continue;
        }
        updateSingleAabb(object);
        if (r != nullptr && object->isKinematicObject() && object->isActive()) {
            // Refitted at the pose it holds: fresh until it is posed again.
            r->boundsFresh = true;
        }
    }
}

void GameDynamicsWorld::saveKinematicState(btScalar timeStep) {
    if (timeStep == btScalar(0)) {
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (body == nullptr || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) {
            continue;
        }
        ColliderRecord* r = RecordOf(body);
        if (r == nullptr || body->getMotionState() != nullptr) {
            body->saveKinematicState(timeStep);
            continue;
        }
        if (r->atRest && r->turnStep == timeStep) {
            // Measured standing still last time and not moved or written to since: the measure
            // below would write back the very values it holds.
            continue;
        }
        const btTransform& from = body->getInterpolationWorldTransform();
        const btTransform& to = body->getWorldTransform();
        btVector3 linear;
        btVector3 angular;
        if (r->turnKnown && r->turnStep == timeStep && SameBits(r->turnFrom, from.getBasis()) &&
            SameBits(r->turnTo, to.getBasis())) {
            // The same expression Bullet uses for the linear part; the turn depends only on the bases.
            linear = (to.getOrigin() - from.getOrigin()) / timeStep;
            angular = r->turn;
        } else {
            btTransformUtil::calculateVelocity(from, to, timeStep, linear, angular);
            r->turnFrom = from.getBasis();
            r->turnTo = to.getBasis();
            r->turn = angular;
            r->turnStep = timeStep;
            r->turnKnown = true;
        }
        // Standing still: the pose it goes to is the one it came from, every bit of it, so the
        // next measure of the same pose gives a zero move and this same turn.
        r->atRest = std::memcmp(&from, &to, sizeof(btTransform)) == 0 && std::isfinite(to.getOrigin().x()) &&
                    std::isfinite(to.getOrigin().y()) && std::isfinite(to.getOrigin().z());
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
        body->setInterpolationLinearVelocity(linear);
        body->setInterpolationAngularVelocity(angular);
        body->setInterpolationWorldTransform(to);
    }
}

void GameDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    const bool continuous = getDispatchInfo().m_useContinuous;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (continuous && body->getCcdSquareMotionThreshold() != btScalar(0) && body->isActive() &&
            !body->isStaticOrKinematicObject()) {
            createPredictiveContactsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
        } else {
            body->setHitFraction(1.f);
        }
    }
}

void GameDynamicsWorld::ForgetRestOfTouched() {
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (const btCollisionObject* body : {m->getBody0(), m->getBody1()}) {
            if (ColliderRecord* r = RecordOf(body)) {
                r->atRest = false;
                r->boundsFresh = false;
            }
        }
    }
}

}  // namespace lr
