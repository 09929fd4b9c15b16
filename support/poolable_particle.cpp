/*
 * Times each use of a pooled particle and returns its object when the time is up.
 */
#include "support/poolable_particle.hpp"

#include "platform/core/context.hpp"
#include "support/object_pool.hpp"

namespace lr {

void PoolableParticle::VisitFields(FieldVisitor& v) {
    Visit(v, "myObj", myObj);
    Visit(v, "lifeSpan", lifeSpan, InRange(0.0, 1e6));
}

void PoolableParticle::Update() {
    life += context().time().deltaTime;
    if (life > lifeSpan) {
        // Reset before the return, so the next use counts from zero.
        life = 0.0f;
        ObjectPool::DisableParticleObject(context(), myObj, &gameObject());
    }
}

}  // namespace lr
