#pragma once
// Internal to platform/nav: the turn an agent's object takes each step, in the cheap forms the
// navigation step uses. Each gives the very bits of the general form it stands for.
#include "platform/core/math.hpp"

namespace lr {

// Quat::Euler({0, degrees, 0}): the same factors multiplied in the same order, with the two
// zero-angle factors made once and the yaw's sine and cosine found together.
Quat NavYawRotation(float degrees);

// An angle in degrees wrapped into [-180, 180) as a - 180 after fmod(a + 180, 360) (plus 360 when
// negative); fmod is exact, so an a + 180 already in [0, 360) is its own remainder.
float NavWrapDegrees(float degrees);

}  // namespace lr
