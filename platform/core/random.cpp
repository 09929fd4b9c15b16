/*
 * Derives every float, integer and point from NextU32, so results depend on the seed and on the
 * order and number of earlier draws.
 */
#include "platform/core/random.hpp"

namespace lr {

void Random::Seed(uint64_t seed) {
    state_ = 0;
    // The low bit keeps the increment odd, which the generator needs for its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// 24 random bits map exactly onto floats, so no rounding can push a draw out of its range.
float Random::Value() {
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Value01() {
    return static_cast<float>(NextU32() >> 8) / 16777216.0f;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Scales the draw to below span: for Range(-3, 7), span is 10 and a draw of 0x80000000 picks
    // 5, giving 2.
    const uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32u;
    return static_cast<int>(lo + static_cast<int64_t>(pick));
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const float x = Value() * 2.0f - 1.0f;
        const float y = Value() * 2.0f - 1.0f;
        if (x * x + y * y <= 1.0f) {
            return {x, y};
        }
    }
}

Vec3 Random::InsideUnitSphere() {
    // Points outside the ball are redrawn, so one call uses a varying multiple of three draws.
    for (;;) {
        const Vec3 p{Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f};
        if (p.SqrLength() <= 1.0f) {
            return p;
        }
    }
}

}  // namespace lr
