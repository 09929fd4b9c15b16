// The seeded random source and the editor's curves and gradients.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/curve.hpp"
#include "platform/core/random.hpp"

namespace lr {
namespace {

// Pins down the seeded generator and the evaluation of curves and gradients with exact or
// hand-worked values. The random tests collect raw draws through this helper, which advances the
// generator it is given, so a sequence can only be repeated from a fresh or reseeded one. The
// curve and gradient tests evaluate small key sets inside, at and beyond their keys, and also with
// no keys at all.
std::vector<uint32_t> Draws(Random& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(r.NextU32());
    }
    return out;
}

TEST(Random, SameSeedSameDraws) {
    for (const uint64_t seed : {0ull, 1ull, 99ull, 0x853c49e6748fea9bull}) {
        Random a(seed);
        // Starting from another seed shows that Seed replaces the whole state and gives the same
        // draws as the constructor.
        Random b(0);
        b.Seed(seed);
        EXPECT_EQ(Draws(a, 32), Draws(b, 32));
    }
    Random one(1);
    Random two(2);
    EXPECT_NE(Draws(one, 8), Draws(two, 8));
}

// Values of the published PCG32 (XSH RR) reference with state and stream both seeded by 12345:
// an arithmetic change in the generator or its float mapping shows up here.
TEST(Random, GoldenValuesOfTheReferenceGenerator) {
    Random r(12345);
    EXPECT_EQ(Draws(r, 4), (std::vector<uint32_t>{0xccf434cau, 0x68677495u, 0xdb38677au, 0x01b8ef75u}));
    // Each mapping gets its own generator, so that its first result comes from the first draw,
    // 0xccf434ca.
    Random unit(12345);
    EXPECT_EQ(unit.Value01(), 0.80060124397277832f);  // top 24 bits / 2^24, exact
    EXPECT_FLOAT_EQ(unit.Value(), 0.40782859f);       // top 24 bits / (2^24 - 1)
    Random range(12345);
    std::vector<int> picks;
    for (int i = 0; i < 4; ++i) {
        picks.push_back(range.Range(3, 10));
    }
    // The picks agree with scaling each draw to the span of 7: the first is 0.8006 of the full
    // range, 0.8006 * 7 = 5.6, cut to 5, plus 3 gives 8.
    EXPECT_EQ(picks, (std::vector<int>{8, 5, 8, 3}));
}

TEST(Random, DrawsStayInTheirRanges) {
    Random r(7);
    bool sawZeroToHalf = false;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const float w = r.Value01();
        EXPECT_GE(w, 0.0f);
        EXPECT_LT(w, 1.0f);
        // Bounds alone would pass for a mapping stuck in the upper half.
        sawZeroToHalf = sawZeroToHalf || w < 0.5f;
        const int k = r.Range(-2, 3);
        EXPECT_GE(k, -2);
        EXPECT_LT(k, 3);
        const Vec2 c = r.InsideUnitCircle();
        EXPECT_LE(c.x * c.x + c.y * c.y, 1.0f);
        EXPECT_LE(r.InsideUnitSphere().SqrLength(), 1.0f);
    }
    EXPECT_TRUE(sawZeroToHalf);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Curve, CubicHermiteBetweenKeysClampedOutside) {
    // Flat tangents at both ends: the smoothstep 3s^2 - 2s^3 over [1, 3], values 2 to 6.
    const Curve ease({{1.0f, 2.0f, 0.0f, 0.0f}, {3.0f, 6.0f, 0.0f, 0.0f}});
    struct Case {
        float t;
        float expected;
    };
    // At t = 1.5, s = 0.5 / 2 = 0.25, and 3 * 0.0625 - 2 * 0.015625 = 0.15625 of the rise of 4, so
    // 2.625.
    const Case cases[] = {
        {-5.0f, 2.0f}, {1.0f, 2.0f}, {1.5f, 2.0f + 4.0f * 0.15625f}, {2.0f, 4.0f}, {3.0f, 6.0f}, {9.0f, 6.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ease.Evaluate(c.t), c.expected) << "t = " << c.t;
    }
    // Tangents shape the span: slope 4 leaving the first key of a unit span adds s - 2s^2 + s^3.
    const Curve steep({{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(steep.Evaluate(0.5f), 4.0f * 0.125f);
    const Curve linear = Curve::Linear(0.0f, 1.0f, 2.0f, 5.0f);
    // A quarter of the way from 1 to 5 over two units of time.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(Curve::Constant(3.0f).Evaluate(0.7f), 3.0f);
    EXPECT_EQ(Curve{}.Evaluate(0.5f), 0.0f);
}

TEST(Curve, ThreeKeysPickTheirSpan) {
    // The middle key arrives with slope 1 and leaves with -1, so both spans are straight lines;
    // mixing up the two slopes would bend them.
    const Curve tri =
        Curve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, -1.0f}, {2.0f, 0.0f, -1.0f, -1.0f}});
    EXPECT_FLOAT_EQ(tri.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(tri.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(tri.Evaluate(1.5f), 0.5f);
}

TEST(ColorGradient, BlendsColourAndAlphaKeysSeparately) {
    ColorGradient g;
    g.colorKeys = {{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 0.5f}};
    g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    struct Case {
        float t;
        Color expected;
    };
    // At 0.25 the colour is halfway to its key at 0.5 while alpha has lost only a quarter. After
    // 0.5 the colour holds and alpha goes on falling. The alpha of 1 inside the colour keys plays
    // no part.
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},   {0.0f, {1, 0, 0, 1}},      {0.25f, {0.5f, 0, 0.5f, 0.75f}},
        {0.5f, {0, 0, 1, 0.5f}}, {0.75f, {0, 0, 1, 0.25f}}, {2.0f, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.t);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << "t = " << c.t;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << "t = " << c.t;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << "t = " << c.t;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << "t = " << c.t;
    }
    // Without keys the result is opaque white.
    EXPECT_EQ(ColorGradient{}.Evaluate(0.3f), (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace lr
