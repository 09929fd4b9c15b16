#pragma once
// The economy's formulas as pure functions of their inputs and the random draw r in [0, 1], so the
// manager's static operations and the tests share one definition.
#include "platform/core/math.hpp"

namespace lr::economy {

// Upper end moves from limits.x to limits.y over the level; the result is rounded half to even.
inline float DomeFigure(float minimum, const Vec2& limits, float timePercent, float r) {
    const float top = Lerp(limits.x, limits.y, timePercent);
    return RoundHalfEven(Lerp(minimum, top, r));
}

// Proportional to the walk's length up to maxDistance, constant beyond.
inline float AssignTime(float maxAssignTime, float maxDistance, float distance) {
    if (!(maxDistance > 0.0f)) {
        return distance > 0.0f ? maxAssignTime : 0.0f;  // a level without a positive distance
    }
    return maxAssignTime * Clamp01(distance / maxDistance);
}

inline float BurstSize(float minBurst, float maxBurst, float carrierPercent) {
    return minBurst + (maxBurst - minBurst) * carrierPercent;
}

// Full weight for a leader below the average crowd, half otherwise.
inline float GuyZoneWeight(float averageCrowd, float trueCount) {
    return averageCrowd - trueCount > 0.0f ? 1.0f : 0.5f;
}

// A Speed dome counts only for a leader slower than the average.
inline float SpeedZoneWeight(float averageSpeed, float speed) {
    return averageSpeed - speed > 0.0f ? 1.0f : 0.0f;
}

}  // namespace lr::economy
