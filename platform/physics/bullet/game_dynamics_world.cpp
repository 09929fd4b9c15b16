#include "platform/physics/bullet/game_dynamics_world.hpp"

#include <LinearMath/btTransformUtil.h>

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

void GameDynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) {
            continue;
        }
        const ColliderRecord* r = RecordOf(object);
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (r != nullptr && r->boundsFresh && object->isKinematicObject() && proxy != nullptr) {
            // The bounds it holds are the ones a refit would compute; hand them over again so the
            // broad phase sees the same sequence of updates as before.
            const btVector3 lo = proxy->m_aabbMin;
            const btVector3 hi = proxy->m_aabbMax;
            getBroadphase()->setAabb(proxy, lo, hi, m_dispatcher1);
            continue;
        }
        updateSingleAabb(object);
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
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
        body->setInterpolationLinearVelocity(linear);
        body->setInterpolationAngularVelocity(angular);
        body->setInterpolationWorldTransform(to);
    }
}

}  // namespace lr
