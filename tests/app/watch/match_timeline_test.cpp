// The timeline's own bookkeeping, fed by hand: which trace events become marks, when the lead
// changes hands, how marks are found around a frame and how frames read on the level clock.
#include "app/watch/match_timeline.hpp"

#include <gtest/gtest.h>

namespace lr::app {
namespace {

// A match at 60 frames a second: the level runs from frame 100 to 5500, which is 90 seconds, and
// five more seconds follow up to frame 5800. The clock texts and frame numbers expected below all
// derive from these values.
MatchTimeline SmallMatch() {
    MatchTimeline t;
    t.SetPlayers({{0, "YOU", {}}, {1, "Sneaky", {}}, {2, "Magpie", {}}});
    t.SetFrameSeconds(1.0 / 60.0);
    t.SetLevelStart(100);
    t.SetLevelEnd(100 + 60 * 90);
    t.SetLastFrame(100 + 60 * 95);
    return t;
}

TEST(MatchTimeline, KeepsTheShownKindsAndDropsTheRest) {
    MatchTimeline t = SmallMatch();
    t.Record(200, "lift", {{"player", 1}, {"carriers", 4}, {"value", 25.0f}});
    t.Record(210, "cash", {{"player", 1}, {"amount", 25.0f}});
    t.Record(220, "throw", {{"player", 1}, {"value", 25.0f}});
    t.Record(230, "cashOut", {{"player", 1}, {"value", 25.0f}, {"carriers", 4}});
    // The kind is one that is kept, but a player of -1 leaves no mark, so three events remain from
    // the seven recorded.
    t.Record(240, "cashOut", {{"player", -1}, {"value", 10.0f}, {"carriers", 2}});  // nobody's
    t.Record(250, "domeBought", {{"player", 2}, {"price", 40.0f}, {"members", 6}, {"kind", "Guys"}});
    t.Record(260, "crowd", {{"player", 0}, {"free", 7}});
    ASSERT_EQ(t.events().size(), 3u);
    EXPECT_EQ(t.events()[0].kind, TimelineKind::Lift);
    EXPECT_EQ(t.events()[1].kind, TimelineKind::CashOut);
    EXPECT_EQ(t.events()[2].kind, TimelineKind::DomeBought);
    EXPECT_EQ(t.events()[2].player, 2);
    EXPECT_FLOAT_EQ(t.events()[2].value, 40.0f);
    // The count field depends on the kind: members gained for a dome, carriers for a lift or
    // cash-out. In the same way, value holds the price here and the prop's worth there.
    EXPECT_EQ(t.events()[2].count, 6);
    // Clock texts drop the fraction: frame 200 is 100 frames into the level, 1.67 seconds, and
    // reads 0:01. Frame 250 is 2.5 seconds in and reads 0:02.
    EXPECT_EQ(t.Describe(t.events()[0]), "0:01 Sneaky lifts a prop worth $25 (4 carriers)");
    EXPECT_EQ(t.Describe(t.events()[1]), "0:02 Sneaky cashes out a prop worth $25 (4 carriers)");
    EXPECT_EQ(t.Describe(t.events()[2]), "0:02 Magpie buys a dome for $40 (+6 crowd)");
    // A barrel's one carrier reads as one.
    t.Record(270, "lift", {{"player", 1}, {"carriers", 1}, {"value", 20.0f}});
    const std::string one = t.Describe(t.events().back());
    EXPECT_TRUE(one.ends_with(" Sneaky lifts a prop worth $20 (1 carrier)")) << one;
}

TEST(MatchTimeline, TheLeadChangesOnlyWhenAnotherPlayerTakesIt) {
    MatchTimeline t = SmallMatch();
    const struct {
        uint64_t frame;
        Lead lead;
    } frames[] = {
        {300, {-1, 0.0f}},  // nobody has cash yet
        {310, {1, 5.0f}},   // Sneaky is first to score
        {320, {1, 30.0f}},  // still Sneaky
        {330, {2, 35.0f}},  // Magpie passes
        {340, {-1, 0.0f}},  // everyone spent it all: the lead stays where it was
        {350, {2, 10.0f}},  // Magpie again: no change
        {360, {0, 50.0f}},  // the human
    };
    // Each lead is compared with the last real holder, not with the previous call. The -1 at frame
    // 340 therefore neither makes a mark nor clears Magpie, and her return at 350 is no change.
    for (const auto& f : frames) {
        t.NoteLead(f.frame, f.lead);
    }
    ASSERT_EQ(t.events().size(), 3u);
    // Columns are the frame, the new leader and the one before, which a lead change keeps in
    // count; -1 means nobody led yet, and the description then leaves out the "from" part.
    const int expected[][3] = {{310, 1, -1}, {330, 2, 1}, {360, 0, 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.events()[i].frame, static_cast<uint64_t>(expected[i][0]));
        EXPECT_EQ(t.events()[i].kind, TimelineKind::LeadChange);
        EXPECT_EQ(t.events()[i].player, expected[i][1]);
        EXPECT_EQ(t.events()[i].count, expected[i][2]);
    }
    EXPECT_EQ(t.Describe(t.events()[0]), "0:03 Sneaky takes the lead with $5");
    EXPECT_EQ(t.Describe(t.events()[1]), "0:03 Magpie takes the lead from Sneaky with $35");
}

TEST(MatchTimeline, FindsTheMarksAroundAFrame) {
    MatchTimeline t = SmallMatch();
    // Two marks share frame 200, so the lookups must step over both at once rather than stop at
    // the twin.
    for (const int f : {200, 200, 500, 900}) {
        t.Record(static_cast<uint64_t>(f), "lift", {{"player", 0}, {"carriers", 1}, {"value", 1.0f}});
    }
    const struct {
        uint64_t at;
        int next;  // frame of NextAfter, -1 for none
        int last;  // frame of LastBefore, -1 for none
    } cases[] = {
        {0, 200, -1},    {199, 200, -1},  {200, 500, -1}, {201, 500, 200},
        {500, 900, 200}, {899, 900, 500}, {900, -1, 500}, {5000, -1, 900},
    };
    // Both lookups are strict: a mark on the asked frame is neither next nor last. From 500 the
    // next is 900 and the last is 200, so repeated jumps keep moving.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        const TimelineEvent* next = t.NextAfter(c.at);
        const TimelineEvent* last = t.LastBefore(c.at);
        EXPECT_EQ(next != nullptr ? static_cast<int>(next->frame) : -1, c.next);
        EXPECT_EQ(last != nullptr ? static_cast<int>(last->frame) : -1, c.last);
    }
}

TEST(MatchTimeline, ReadsFramesOnTheLevelClock) {
    const MatchTimeline t = SmallMatch();
    const struct {
        uint64_t frame;
        double seconds;
    } clock[] = {{0, 0.0}, {100, 0.0}, {160, 1.0}, {100 + 60 * 90, 90.0}, {100 + 60 * 95, 90.0}};
    // Seconds are held within the level: frames before 100 read 0, and frame 5800 reads 90, not
    // 95.
    for (const auto& c : clock) {
        EXPECT_DOUBLE_EQ(t.LevelSecondsAt(c.frame), c.seconds) << c.frame;
    }
    const struct {
        double seconds;
        uint64_t frame;
    } back[] = {{-5.0, 100}, {0.0, 100}, {1.0, 160}, {45.5, 100 + 2730}, {1e9, 100 + 60 * 95}};
    // The way back has a different upper limit: a huge time gives the last frame, 5800, not the
    // level's end at 5500. Negative times give the level's start, and 45.5 seconds is 2730 frames
    // past it.
    for (const auto& c : back) {
        EXPECT_EQ(t.FrameAtLevelSeconds(c.seconds), c.frame) << c.seconds;
    }
}

}  // namespace
}  // namespace lr::app
