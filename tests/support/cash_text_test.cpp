/*
 * Checks that an amount becomes a dollar sign followed by the shortest plain decimal, that this
 * number parses back to the same float, and that the form writing into a caller's buffer gives the
 * same text.
 */
#include "support/cash_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <string>

namespace lr {
namespace {

struct CashCase {
    float amount;
    const char* text;
};

TEST(CashText, ShowsPlainShortestNumbers) {
    const CashCase cases[] = {
        {120.0f, "$120"},
        {7.5f, "$7.5"},
        {-150.0f, "$-150"},
        {0.0f, "$0"},
        {-0.0f, "$0"},
        {0.1f, "$0.1"},
        {12.25f, "$12.25"},
        {1000000.0f, "$1000000"},
        {16777216.0f, "$16777216"},
        {2.5e-3f, "$0.0025"},
    };
    for (const CashCase& c : cases) {
        EXPECT_EQ(CashText(c.amount), c.text) << c.amount;
    }
}

TEST(CashText, ReadsBackAsTheSameFloat) {
    const float amounts[] = {0.3f, 1.0f / 3.0f, 99.99f, 123456.7f, -0.7f, 3.4e10f};
    for (const float amount : amounts) {
        const std::string text = PlainNumber(amount);
        // 3.4e10f would be shorter with an exponent, so this makes sure that plain digits are
        // written even then.
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        float back = 0.0f;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ec, std::errc{}) << text;
        EXPECT_EQ(back, amount) << text;
        EXPECT_EQ(CashText(amount), "$" + text);
    }
}

TEST(CashText, BufferFormWritesTheSameTextOrNothing) {
    std::array<char, 32> buffer{};
    const size_t n = WriteCashText(7.5f, buffer);
    EXPECT_EQ(std::string(buffer.data(), n), "$7.5");

    std::array<char, 3> tiny{};
    // "$120" takes four characters and the buffer has three. The result is 0 rather than the
    // length of a cut-off amount, which would read as a different sum.
    EXPECT_EQ(WriteCashText(120.0f, tiny), 0u);
    EXPECT_EQ(WriteCashText(120.0f, std::span<char>{}), 0u);
}

}  // namespace
}  // namespace lr
