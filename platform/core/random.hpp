#pragma once
// The one shared random source of the game. PCG32 with its own integer arithmetic, so a seed
// gives the same draws with every compiler and standard library.
#include <cstdint>

#include "platform/core/math.hpp"

namespace lr {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform float in [0, 1], both ends included.
    float Value();
    // Uniform float in [0, 1), the upper end excluded.
    float Value01();
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int Range(int lo, int hi);
    // Uniform float in [lo, hi].
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
    // Uniform point inside the unit disc (x, y).
    Vec2 InsideUnitCircle();
    // Uniform point inside the unit ball.
    Vec3 InsideUnitSphere();

    uint64_t State() const { return state_; }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace lr
