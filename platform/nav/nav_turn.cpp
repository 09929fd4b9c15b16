/*
 * Builds yaw-only rotations from degrees and wraps angle differences, so a caller limiting its
 * turn per step goes the shorter way round.
 */
#include "platform/nav/nav_turn.hpp"

#include <cmath>

#include "platform/core/float_math.hpp"

namespace lr {

Quat NavYawRotation(float degrees) {
    static const Quat kNoRoll = Quat::AxisAngle({0, 0, 1}, 0.0f);
    static const Quat kNoPitch = Quat::AxisAngle({1, 0, 0}, 0.0f);
    static const Vec3 kUp = Normalized({0, 1, 0});
    // As Quat::AxisAngle(kUp, degrees).
    const float half = degrees * kDegToRad * 0.5f;
    float s = 0.0f;
    float c = 0.0f;
    SinCos(half, s, c);
    const Quat yaw{kUp.x * s, kUp.y * s, kUp.z * s, c};
    return yaw * kNoPitch * kNoRoll;
}

float NavWrapDegrees(float degrees) {
    float a = degrees + 180.0f;
    if (!(a >= 0.0f && a < 360.0f)) {
        a = std::fmod(a, 360.0f);
    }
    // fmod keeps the dividend's sign: for -190 degrees, a is -10 here, becomes 350, and 170 is
    // returned.
    if (a < 0.0f) {
        a += 360.0f;
    }
    return a - 180.0f;
}

}  // namespace lr
