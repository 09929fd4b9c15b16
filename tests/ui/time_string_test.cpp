// The level clock text: whole minutes and seconds, rounded down, two digits at least.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ui/time_string.hpp"

namespace lr {
namespace {

TEST(TimeString, MinutesAndSecondsRoundedDown) {
    struct Case {
        float remaining;
        const char* text;
    };
    const std::vector<Case> cases = {
        {90.0f, "01:30"}, {59.99f, "00:59"},   {0.4f, "00:00"}, {6000.0f, "100:00"},
        {60.0f, "01:00"}, {119.999f, "01:59"}, {0.0f, "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeString(c.remaining), c.text) << c.remaining;
    }
}

TEST(TimeString, UnreadableRemaindersShowAZeroClock) {
    for (const float bad :
         {-5.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(FormatTimeString(bad), "00:00") << bad;
    }
    // A huge remainder is capped rather than overflowing the minute count.
    const std::string huge = FormatTimeString(std::numeric_limits<float>::max());
    EXPECT_EQ(huge.substr(0, 9), "999999999");
}

TEST(TimeString, RewritesTheBufferInPlace) {
    std::string text = "previous text that is long";
    WriteTimeString(75.5f, text);
    EXPECT_EQ(text, "01:15");
}

}  // namespace
}  // namespace lr
