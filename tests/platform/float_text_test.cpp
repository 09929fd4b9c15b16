/*
 * Checks the two float-to-decimal conversions: WriteFixedFloat, which fills a caller's buffer with
 * plain digits and no exponent, and ShortestDecimal, which gives a double. Fixed wraps the first
 * for easy comparison. Hand-picked cases and a short buffer come first, then a walk over bit
 * patterns compares both functions with the standard library.
 */
#include "platform/core/float_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace lr {
namespace {

std::string Fixed(float value) {
    std::array<char, kMaxFixedFloatText> buffer{};
    return std::string(buffer.data(), WriteFixedFloat(value, buffer));
}

struct FixedCase {
    float value;
    const char* text;
};

TEST(FloatText, FixedTextCases) {
    const float inf = std::numeric_limits<float>::infinity();
    const FixedCase cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {120.0f, "120"},
        {-7.5f, "-7.5"},
        {0.1f, "0.1"},
        {2.5e-3f, "0.0025"},
        {1.0f / 3.0f, "0.33333334"},
        {123456.7f, "123456.7"},
        {8388609.0f, "8388609"},
        {16777216.0f, "16777216"},
        {1e10f, "10000000000"},
        {1e16f, "10000000272564224"},  // every digit of a whole number, not "1" and zeros
        {3.4e10f, "33999998976"},
        {FLT_MAX, "340282346638528859811704183484516925440"},
        {1e-10f, "0.0000000001"},
        {-std::numeric_limits<float>::denorm_min(), "-0.000000000000000000000000000000000000000000001"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(Fixed(c.value), c.text) << c.text;
    }
}

TEST(FloatText, FixedTextNeedsRoomForAllOfIt) {
    std::array<char, 4> small{};
    // "12.5" fills all four characters, so no room is needed for a terminator; "120.5" needs five
    // and reports 0 instead of a cut text.
    EXPECT_EQ(WriteFixedFloat(12.5f, small), 4u);
    EXPECT_EQ(std::string(small.data(), 4), "12.5");
    EXPECT_EQ(WriteFixedFloat(120.5f, small), 0u);
    EXPECT_EQ(WriteFixedFloat(1.0f, std::span<char>{}), 0u);
}

// The text must be what the standard library's shortest conversions give wherever they exist, so
// files and traces written before stay byte for byte the same. Walks bit patterns over every
// exponent, both signs, whole numbers and subnormals.
TEST(FloatText, MatchesTheStandardShortestConversions) {
    // The counter is 64 bits wide because a 32-bit one would wrap and never end the loop. Each
    // exponent covers 2^23 patterns, so this stride visits about 128 of them.
    for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        std::array<char, 64> expected{};
        // One byte is held back because to_chars writes no terminator and strtod below needs one.
        const auto fixed = std::to_chars(expected.data(), expected.data() + expected.size() - 1, value,
                                         std::chars_format::fixed);
        ASSERT_EQ(Fixed(value), std::string(expected.data(), fixed.ptr)) << bits;

        if (std::isfinite(value)) {
            const auto general = std::to_chars(expected.data(), expected.data() + expected.size() - 1, value);
            *general.ptr = '\0';
            // The reference is the double nearest to the short text: for 0.1f that is 0.1, not the
            // widened float 0.10000000149.
            const double reference = std::strtod(expected.data(), nullptr);
            ASSERT_EQ(ShortestDecimal(value), reference) << bits << " " << expected.data();
            ASSERT_EQ(static_cast<float>(ShortestDecimal(value)), value) << bits;
        }
    }
}

}  // namespace
}  // namespace lr
