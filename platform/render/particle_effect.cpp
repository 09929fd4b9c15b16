/*
 * Keeps an effect's playing state and clock, and registers it with the RenderWorld in Awake. Play
 * restarts the clock, Update advances it, and Stop or the duration ends the run.
 */
#include "platform/render/particle_effect.hpp"

#include "platform/core/context.hpp"
#include "platform/render/render_world.hpp"

namespace lr {

void ParticleEffect::VisitFields(FieldVisitor& v) {
    Visit(v, "duration", duration, InRange(0.0, 1e6));
    Visit(v, "loop", loop);
    Visit(v, "playOnAwake", playOnAwake);
    Visit(v, "startColor", startColor);
    Visit(v, "startSize", startSize, InRange(0.0, 1e6));
}

void ParticleEffect::Awake() {
    RenderWorld::Of(context()).Add(*this);
    if (playOnAwake) {
        Play();
    }
}

void ParticleEffect::Play() {
    if (playing_) {
        return;
    }
    playing_ = true;
    time_ = 0.0f;
    ++playCount_;
}

void ParticleEffect::Stop() {
    playing_ = false;
}

void ParticleEffect::Update() {
    if (!playing_) {
        return;
    }
    time_ += context().time().deltaTime;
    // A duration of zero ends at the first Update; time_ then keeps its value until the next
    // start.
    if (!loop && time_ >= duration) {
        playing_ = false;
    }
}

}  // namespace lr
