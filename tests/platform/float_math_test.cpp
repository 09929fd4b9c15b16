/*
 * Checks the platform's float trigonometry in three ways: against the C++ library's long double
 * results over wide ranges, on exact edge values such as signed zeros, infinities and NaN, and bit
 * for bit against the C names. ForSpread feeds the same evenly spaced inputs to a check on every
 * run, and UlpError turns a result's distance from the reference into float steps. Exact cases
 * compare bits or signs wherever plain equality would let a wrong zero pass.
 */
#include "platform/core/float_math.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// The C library's names, which platform/libm answers with the game's own functions.
extern "C" {
float sinf(float);
float atan2f(float, float);
float acosf(float);
}

namespace lr {
namespace {

// Distance in float steps between a result and the true value (worked out in long double).
double UlpError(float got, long double exact) {
    // The step is the gap just above the rounded magnitude, so the measure scales with the result:
    // near 1.0 it is 2^-23, and a result of 0 is measured against the smallest subnormal instead
    // of dividing by zero.
    const float nearest = static_cast<float>(exact);
    const float step =
        std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity()) - std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / step);
}

// Inputs spread over the ranges the game and the physics use; a fixed stride, so every run checks
// the same values.
template <typename Check>
void ForSpread(float lo, float hi, Check check) {
    // Both ends are included, giving 20012 samples. For the ranges used here the last sample is
    // exactly hi, so the -1 to 1 sweep reaches 1 without leaving the domain of Asin and Acos.
    constexpr int kSteps = 20011;
    for (int i = 0; i <= kSteps; ++i) {
        check(lo + (hi - lo) * static_cast<float>(i) / kSteps);
    }
}

TEST(FloatMath, WithinOneStepOfTheTrueValue) {
    // One maximum is shared by all the functions and ranges, so a failure at the end tells how far
    // off the worst was but not which function caused it.
    double worst = 0.0;
    ForSpread(-1000.0f, 1000.0f, [&](float x) {
        worst = std::max(worst, UlpError(Sin(x), std::sin(static_cast<long double>(x))));
        worst = std::max(worst, UlpError(Cos(x), std::cos(static_cast<long double>(x))));
        float s = 0.0f;
        float c = 0.0f;
        SinCos(x, s, c);
        EXPECT_EQ(s, Sin(x));
        EXPECT_EQ(c, Cos(x));
        // Both sides take the same already rounded quotient, so the error of the division is not
        // charged to Atan.
        worst = std::max(worst, UlpError(Atan(x / 100.0f), std::atan(static_cast<long double>(x / 100.0f))));
        worst = std::max(worst, UlpError(Atan2(x, 3.0f), std::atan2(static_cast<long double>(x), 3.0L)));
        worst = std::max(worst, UlpError(Atan2(-7.0f, x), std::atan2(-7.0L, static_cast<long double>(x))));
    });
    // The range stops short of pi/2, about 1.5708, where the tangent has its pole.
    ForSpread(-1.5f, 1.5f, [&](float x) {
        worst = std::max(worst, UlpError(Tan(x), std::tan(static_cast<long double>(x))));
    });
    ForSpread(-1.0f, 1.0f, [&](float x) {
        worst = std::max(worst, UlpError(Asin(x), std::asin(static_cast<long double>(x))));
        worst = std::max(worst, UlpError(Acos(x), std::acos(static_cast<long double>(x))));
    });
    EXPECT_LE(worst, 1.0);
}

TEST(FloatMath, TinyAnglesKeepTheirSign) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (const float x : {0.0f, -0.0f, tiny, -tiny, 1e-20f, -1e-20f}) {
        // Bits are compared because 0.0f == -0.0f holds. For such small x the next term of each
        // series is of order x cubed, about 1e-60 for 1e-20, so the right answer is x itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(Sin(x)), std::bit_cast<uint32_t>(x)) << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(Tan(x)), std::bit_cast<uint32_t>(x)) << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(Atan(x)), std::bit_cast<uint32_t>(x)) << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(Asin(x)), std::bit_cast<uint32_t>(x)) << x;
        EXPECT_EQ(Cos(x), 1.0f) << x;
    }
}

struct Atan2Case {
    float y;
    float x;
    float expected;
};

TEST(FloatMath, Atan2QuadrantsZerosAndInfinities) {
    const float inf = std::numeric_limits<float>::infinity();
    const float pi = 3.14159265f;
    const Atan2Case cases[] = {
        {0.0f, 1.0f, 0.0f},        {-0.0f, 1.0f, -0.0f},        {0.0f, -1.0f, pi},
        {-0.0f, -1.0f, -pi},       {0.0f, -0.0f, pi},           {-0.0f, 0.0f, -0.0f},
        {1.0f, 0.0f, pi / 2},      {-1.0f, -0.0f, -pi / 2},     {1.0f, 1.0f, pi / 4},
        {1.0f, -1.0f, 3 * pi / 4}, {-1.0f, -1.0f, -3 * pi / 4}, {inf, inf, pi / 4},
        {-inf, -inf, -3 * pi / 4}, {inf, 5.0f, pi / 2},         {5.0f, inf, 0.0f},
        {-5.0f, -inf, -pi},
    };
    for (const Atan2Case& c : cases) {
        const float got = Atan2(c.y, c.x);
        EXPECT_EQ(got, c.expected) << c.y << ", " << c.x;
        // Equality alone would accept 0 for the expected -0, as in the case y = -0, x = 1.
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.y << ", " << c.x;
    }
}

TEST(FloatMath, OutsideTheDomainIsNotANumber) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(Sin(x)));
        EXPECT_TRUE(std::isnan(Cos(x)));
        EXPECT_TRUE(std::isnan(Tan(x)));
    }
    // 1.0001 lies just past the edge, so clamping the argument to 1 would show up here as a
    // number.
    for (const float x : {1.0001f, -1.5f, inf, nan}) {
        EXPECT_TRUE(std::isnan(Asin(x))) << x;
        EXPECT_TRUE(std::isnan(Acos(x))) << x;
    }
    EXPECT_TRUE(std::isnan(Atan2(nan, 1.0f)));
    EXPECT_TRUE(std::isnan(Atan(nan)));
    EXPECT_EQ(Atan(inf), 3.14159265f / 2);
    EXPECT_EQ(Acos(1.0f), 0.0f);
    EXPECT_EQ(Acos(-1.0f), 3.14159265f);
}

// Bullet and Detour call the C library's names; they must reach the same arithmetic.
TEST(FloatMath, TheCLibraryNamesGiveTheSameBits) {
    // Reading the pointer through volatile forces a real call at run time; otherwise the compiler
    // could fold the call or use its own builtin.
    float (*volatile libSin)(float) = &sinf;
    float (*volatile libAtan2)(float, float) = &atan2f;
    float (*volatile libAcos)(float) = &acosf;
    ForSpread(-10.0f, 10.0f, [&](float x) {
        EXPECT_EQ(std::bit_cast<uint32_t>(libSin(x)), std::bit_cast<uint32_t>(Sin(x))) << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(libAtan2(x, 0.5f)), std::bit_cast<uint32_t>(Atan2(x, 0.5f))) << x;
        EXPECT_EQ(std::bit_cast<uint32_t>(libAcos(x / 10.0f)), std::bit_cast<uint32_t>(Acos(x / 10.0f))) << x;
    });
}

}  // namespace
}  // namespace lr
