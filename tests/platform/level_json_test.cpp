// The nesting guard that runs before a level file is parsed: brackets inside strings do not count,
// however the strings escape their quotes, and the scan stops where the limit is passed.
#include <gtest/gtest.h>

#include <string>

#include "platform/level/level_json.hpp"

namespace lr {
namespace {

struct DepthCase {
    const char* text;
    int depth;
};

TEST(JsonNestingDepth, CountsOnlyBracketsOutsideStrings) {
    const DepthCase cases[] = {
        {"", 0},
        {"[[1], {\"a\": [{}]}]", 4},
        {R"(["[[[{{"])", 1},
        {R"(["say \"[[\" twice"])", 1},              // escaped quotes stay inside the string
        {R"(["ends in a backslash \\", [[]]])", 3},  // an escaped backslash before the closing quote
        {R"(["\\\"[", "]"])", 1},                    // three backslashes: the quote is still escaped
        {R"([[ "never closed [[[[)", 2},
        {R"({"a": "}}}", "b": {"c": "{"}})", 2},
    };
    for (const DepthCase& c : cases) {
        size_t offset = 0;
        EXPECT_EQ(JsonNestingDepth(c.text, 64, offset), c.depth) << c.text;
        EXPECT_EQ(offset, std::string(c.text).size()) << c.text;
    }
}

TEST(JsonNestingDepth, StopsAtTheBracketThatPassesTheLimit) {
    size_t offset = 0;
    EXPECT_EQ(JsonNestingDepth(R"(["[[[", [[[[]]]]])", 3, offset), 4);
    EXPECT_EQ(offset, 10u);
}

}  // namespace
}  // namespace lr
