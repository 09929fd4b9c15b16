/*
 * Feeds query strings to ParseUrlOptions and checks the seed, the two switches and the problems it
 * returns. A table covers accepted and refused values, and a second test pins how one problem line
 * is worded. Refused input never fails the parse: the option keeps its default and a problem is
 * added.
 */
#include "app/url_options.hpp"

#include <gtest/gtest.h>

namespace lr::app {
namespace {

struct QueryCase {
    const char* query;
    uint64_t seed;
    bool autopilot;
    bool mute;
    // Counts refused pairs, not characters or keys known: two unknown keys give 2, while empty
    // pairs as in "?&&seed=3&" give 0.
    size_t problems;
};

TEST(UrlOptions, ReadsTheKnownKeysAndReportsTheRest) {
    const QueryCase cases[] = {
        {"", kDefaultSeed, false, false, 0},
        {"?", kDefaultSeed, false, false, 0},
        {"?seed=7&autopilot=1", 7, true, false, 0},
        {"seed=7&autopilot=1", 7, true, false, 0},  // without the '?'
        {"?mute&autopilot=true", kDefaultSeed, true, true, 0},
        {"?autopilot=0&mute=off", kDefaultSeed, false, false, 0},
        {"?seed=18446744073709551615", 18446744073709551615u, false, false, 0},
        {"?seed=%37%32", 72, false, false, 0},   // percent escapes
        {"?&&seed=3&", 3, false, false, 0},      // empty pairs
        {"?seed=3&seed=4", 4, false, false, 0},  // the last one wins, as on a command line
        {"?seed=-1", kDefaultSeed, false, false, 1},
        {"?seed=7x", kDefaultSeed, false, false, 1},
        {"?seed=", kDefaultSeed, false, false, 1},
        {"?seed=18446744073709551616", kDefaultSeed, false, false, 1},  // past 64 bits
        {"?autopilot=maybe", kDefaultSeed, false, false, 1},
        {"?level-dir=/etc&record=/tmp/x", kDefaultSeed, false, false, 2},  // not offered to a page
    };
    for (const QueryCase& c : cases) {
        const ParsedUrlOptions parsed = ParseUrlOptions(c.query);
        EXPECT_EQ(parsed.options.seed, c.seed) << c.query;
        EXPECT_EQ(parsed.options.autopilot, c.autopilot) << c.query;
        EXPECT_EQ(parsed.options.mute, c.mute) << c.query;
        EXPECT_EQ(parsed.problems.size(), c.problems) << c.query;
    }
}

TEST(UrlOptions, ProblemsShowTheAddressShortAndPrintable) {
    // The key decodes to 109 characters: "<script>", a newline and 100 k's, so a line under 80
    // must have cut it.
    const ParsedUrlOptions parsed = ParseUrlOptions("?%3Cscript%3E%0A" + std::string(100, 'k') + "=1");
    ASSERT_EQ(parsed.problems.size(), 1u);
    const std::string& line = parsed.problems[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_LT(line.size(), 80u) << line;
    // Escapes are decoded first, then the newline is shown as '?'.
    EXPECT_NE(line.find("<script>?kkk"), std::string::npos) << line;
}

}  // namespace
}  // namespace lr::app
