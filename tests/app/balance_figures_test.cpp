// The balance figures' own arithmetic: what counts as standing still, how a lead change is told
// apart, where the shares' thresholds lie, the 95 % interval, and the --set notation.
#include <gtest/gtest.h>

#include <cmath>

#include "app/balance/balance_summary.hpp"
#include "app/balance/level_overrides.hpp"
#include "app/balance/match_recorder.hpp"

namespace lr::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Moves a StillTimer through `seconds` of frames along a path given by the time.
template <typename Path>
float LongestStill(float seconds, Path path) {
    StillTimer timer(MatchRecorder::kStillRadius);
    timer.Start(path(0.0f), 0.0f);
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int f = 1; f <= frames; ++f) {
        const float t = static_cast<float>(f) * kFrame;
        timer.Track(path(t), t);
    }
    return timer.longest();
}

TEST(StillTimer, ShakingOrCreepingIsStandingStillWalkingIsNot) {
    struct Case {
        const char* what;
        float (*x)(float t);
        float expected;
    };
    const Case cases[] = {
        // An autopilot replanning to a corner and back, a tenth of a metre each frame.
        {"shaking in place", [](float t) { return std::lround(t / kFrame) % 2 == 0 ? 0.0f : 0.1f; }, 8.0f},
        // A leader creeping along a wall at 0.2 m/s covers 0.5 m every 2.5 s.
        {"creeping", [](float t) { return 0.2f * t; }, 2.5f},
        {"walking", [](float t) { return 5.0f * t; }, 0.1f},
        {"standing", [](float) { return 0.0f; }, 8.0f},
    };
    for (const Case& c : cases) {
        const float longest = LongestStill(8.0f, [&c](float t) { return Vec3{c.x(t), 0.0f, 0.0f}; });
        EXPECT_NEAR(longest, c.expected, 2.0f * kFrame) << c.what;
    }
    // Height does not count: bobbing up and down on the spot is standing still.
    EXPECT_NEAR(LongestStill(4.0f,
                             [](float t) {
                                 return Vec3{0.0f, std::sin(t * 10.0f), 0.0f};
                             }),
                4.0f, 2.0f * kFrame);
}

TEST(LeadTracker, TellsOvertakingByEarningFromFallingBackBySpending) {
    struct Step {
        std::vector<double> cash;
        std::vector<bool> earned;
        std::vector<bool> spent;
        bool counted;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int holder;
        int byEarning;
        int bySpending;
    };
    const std::vector<bool> none = {false, false, false};
    const Case cases[] = {
        {"the first cash takes the lead without a change",
         {{{0, 20, 0}, {false, true, false}, none, true}},
         1,
         0,
         0},
        {"overtaking by earning",
         {{{30, 20, 0}, {true, false, false}, none, true}, {{30, 40, 0}, {false, true, false}, none, true}},
         1,
         1,
         0},
        {"the leader buys a dome and falls behind",
         {{{30, 20, 0}, {true, false, false}, none, true}, {{10, 20, 0}, none, {true, false, false}, true}},
         1,
         0,
         1},
        {"drawing level is not taking the lead",
         {{{30, 20, 0}, {true, false, false}, none, true}, {{30, 30, 0}, {false, true, false}, none, true}},
         0,
         0,
         0},
        {"changes before the closing stretch are not counted",
         {{{30, 20, 0}, {true, false, false}, none, false}, {{30, 40, 0}, {false, true, false}, none, false}},
         1,
         0,
         0},
        {"overtaking while the leader spends is earning",
         {{{30, 20, 0}, {true, false, false}, none, true},
          {{25, 35, 0}, {false, true, false}, {true, false, false}, true}},
         1,
         1,
         0},
    };
    for (const Case& c : cases) {
        LeadTracker lead;
        for (const Step& s : c.steps) {
            lead.Track(s.cash, s.earned, s.spent, s.counted);
        }
        EXPECT_EQ(lead.holder(), c.holder) << c.what;
        EXPECT_EQ(lead.byEarning(), c.byEarning) << c.what;
        EXPECT_EQ(lead.bySpending(), c.bySpending) << c.what;
    }
}

TEST(ShareOf, WilsonIntervalAtNinetyFivePercent) {
    const struct {
        size_t hits, of;
        double low, high;
    } cases[] = {
        {0, 16, 0.0, 0.1936}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1.0}, {20, 200, 0.0660, 0.1497}};
    for (const auto& c : cases) {
        const Share s = ShareOf(c.hits, c.of);
        EXPECT_NEAR(s.rate, static_cast<double>(c.hits) / static_cast<double>(c.of), 1e-12);
        EXPECT_NEAR(s.low, c.low, 5e-4) << c.hits << " of " << c.of;
        EXPECT_NEAR(s.high, c.high, 5e-4) << c.hits << " of " << c.of;
    }
    EXPECT_EQ(ShareOf(0, 0).of, 0u);
}

// A 90 s match of three players: the human (id 0) and two rivals.
MatchFigures Match(uint64_t seed) {
    MatchFigures m;
    m.seed = seed;
    m.levelTime = 90.0f;
    m.propsTotal = 50;
    m.lastClaim = 85.0f;
    m.cashOutsLast20 = 2;
    m.leaders.resize(3);
    for (int i = 0; i < 3; ++i) {
        LeaderFigures& l = m.leaders[static_cast<size_t>(i)];
        l.id = i;
        l.name = i == 0 ? "YOU" : "R";
        l.rank = i + 1;
        l.cash = static_cast<float>(300 - 100 * i);
        l.propsThrown = 5;
        l.longestStill = 1.0f;
    }
    return m;
}

TEST(Summarize, SharesCountTheMatchesOnEachSideOfTheirThresholds) {
    std::vector<MatchFigures> matches;
    // On the thresholds: they count as meeting each goal.
    MatchFigures edge = Match(1);
    edge.lastClaim = 80.0f;               // the final 10 s begin at 80 s
    edge.leaders[1].propsThrown = 3;      // three throws are enough
    edge.leaders[2].longestStill = 3.0f;  // three seconds is not more than three
    edge.leaders[2].cash = 60.0f;         // 300 is exactly five times 60
    matches.push_back(edge);
    // Just past them.
    MatchFigures past = Match(2);
    past.lastClaim = 79.9f;
    past.cityEmptyAt = 79.9f;
    past.cashOutsLast20 = 0;
    past.leaders[1].propsThrown = 2;
    past.leaders[0].longestStill = 3.1f;  // the human only: rivals still keep moving
    past.leaders[2].cash = 59.0f;
    past.leadChangesEarning = 1;
    matches.push_back(past);
    // Nothing was ever claimed, and the human comes last.
    MatchFigures dull = Match(3);
    dull.lastClaim = -1.0f;
    dull.leaders[0].rank = 3;
    dull.leaders[2].rank = 1;
    matches.push_back(dull);

    const BalanceSummary s = Summarize(matches);
    EXPECT_EQ(s.matches, 3u);
    EXPECT_EQ(s.firstSeed, 1u);
    EXPECT_EQ(s.lastSeed, 3u);
    EXPECT_EQ(s.lateLastClaim.hits, 1u);
    EXPECT_EQ(s.lastClaim.count, 2u);  // a match without a claim has no time of its last claim
    EXPECT_EQ(s.cityNeverEmpty.hits, 2u);
    EXPECT_EQ(s.cityEmptyAt.count, 1u);
    EXPECT_EQ(s.lateCashOut.hits, 2u);
    EXPECT_EQ(s.rivalsThrowThree.hits, 2u);
    EXPECT_EQ(s.nobodyStill.hits, 2u);
    EXPECT_EQ(s.rivalsNeverStill.hits, 3u);
    EXPECT_EQ(s.cashWithinFiveTimes.hits, 2u);
    EXPECT_EQ(s.lateLeadByEarning.hits, 1u);
    EXPECT_EQ(s.humanWins.hits, 2u);
    EXPECT_EQ(s.humanLast.hits, 1u);
    EXPECT_EQ(s.humanRanks, (std::vector<size_t>{2, 0, 1}));
    ASSERT_EQ(s.leaders.size(), 3u);
    EXPECT_EQ(s.leaders[0].label, "YOU");
    EXPECT_EQ(s.leaders[1].label, "rival 1");
    EXPECT_DOUBLE_EQ(s.leaders[1].propsThrown.min, 2.0);
}

TEST(FieldOverrideNotation, ObjectComponentFieldAndValue) {
    struct Case {
        std::string text;
        bool ok;
        std::string object, component, field, value;
    };
    const Case cases[] = {
        {"AILeader.moveSpeed=7", true, "", "AILeader", "moveSpeed", "7"},
        // Generated names hold colons; the last one before COMPONENT.FIELD ends the path.
        {"City/BLOCK, r: 0, c: 0:CityBlock.isPit=true", true, "City/BLOCK, r: 0, c: 0", "CityBlock", "isPit",
         "true"},
        // The value is everything after the first "=", colons and all.
        {"Player:Tag.data={\"a\":1,\"b\":\"x=y\"}", true, "Player", "Tag", "data", "{\"a\":1,\"b\":\"x=y\"}"},
        {"AILeader.moveSpeed", false, "", "", "", ""},
        {"AILeader.moveSpeed=", false, "", "", "", ""},
        {"moveSpeed=7", false, "", "", "", ""},
        {".moveSpeed=7", false, "", "", "", ""},
        {":AILeader.moveSpeed=7", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        FieldOverride o;
        std::string error;
        EXPECT_EQ(ParseFieldOverride("--set", c.text, o, error), c.ok) << c.text << ": " << error;
        if (c.ok) {
            EXPECT_EQ(o.object, c.object) << c.text;
            EXPECT_EQ(o.component, c.component) << c.text;
            EXPECT_EQ(o.field, c.field) << c.text;
            EXPECT_EQ(o.value, c.value) << c.text;
        } else {
            EXPECT_NE(error.find("is not [OBJECT:]COMPONENT.FIELD=VALUE"), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace lr::app
