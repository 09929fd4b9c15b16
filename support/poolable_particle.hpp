#pragma once
// Sits on every pooled particle template and hands its object back to the pool once it has been
// out for longer than its life span (strictly longer, in scaled time).
#include "platform/core/component.hpp"
#include "support/pool_kinds.hpp"

namespace lr {

class PoolableParticle final : public Component {
    LR_COMPONENT(PoolableParticle)
public:
    void VisitFields(FieldVisitor& v) override;
    void Update() override;

    ParticleObject myObj = ParticleObject::BuffEffect_yellow;  // the kind this template stands under
    float lifeSpan = 1.0f;                                     // seconds out before it goes back
    float life = 0.0f;                                         // seconds out in the current use
};

}  // namespace lr
