#pragma once
// The kinds of pooled objects. A kind's value is its index into the pool's template lists.
#include "platform/core/fields.hpp"

namespace lr {

enum class NormalObject {
    CashOutEffect = 0,
    ObjectInfo = 1,
    DomeUI = 2,
    CirclePoint = 3,
};
LR_ENUM_NAMES(NormalObject, "CashOutEffect", "ObjectInfo", "DomeUI", "CirclePoint");

enum class ParticleObject {
    BuffEffect_yellow = 0,
    BuffEffect_green = 1,
    CashBurst = 2,
};
LR_ENUM_NAMES(ParticleObject, "BuffEffect_yellow", "BuffEffect_green", "CashBurst");

}  // namespace lr
