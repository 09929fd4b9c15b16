// The timeline strip's arithmetic: columns and frames map onto each other within the match, a click
// means the nearest mark within reach, and a mark is watched from a few seconds before it.
#include "app/watch/timeline_scale.hpp"

#include <gtest/gtest.h>

namespace lr::app {
namespace {

TEST(TimelineScale, ColumnsAndFramesMapOntoEachOtherWithinTheMatch) {
    const TimelineScale scale{100.0f, 600.0f, 6000};
    const struct {
        float x;
        uint64_t frame;
    } cases[] = {{100.0f, 0}, {400.0f, 3000}, {700.0f, 6000}, {40.0f, 0}, {900.0f, 6000}, {100.1f, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(scale.FrameAt(c.x), c.frame) << c.x;
    }
    EXPECT_FLOAT_EQ(scale.XOf(0), 100.0f);
    EXPECT_FLOAT_EQ(scale.XOf(1500), 250.0f);
    EXPECT_FLOAT_EQ(scale.XOf(99999), 700.0f) << "past the end sits at the end";
    for (const uint64_t f : {0ull, 17ull, 2999ull, 6000ull}) {
        EXPECT_EQ(scale.FrameAt(scale.XOf(f)), f);
    }
}

TEST(TimelineScale, AClickMeansTheNearestMarkWithinReach) {
    MatchTimeline timeline;
    for (const int f : {1000, 1030, 3000, 3000}) {
        timeline.Record(static_cast<uint64_t>(f), "lift",
                        {{"player", f / 1000}, {"carriers", 1}, {"value", 1.0f}});
    }
    const TimelineScale scale{0.0f, 600.0f, 6000};  // 10 frames a pixel
    const struct {
        float x;
        int frame;  // of the mark meant, -1 for none
    } cases[] = {
        {100.0f, 1000}, {101.0f, 1000}, {102.0f, 1030}, {105.0f, 1030}, {107.0f, 1030},
        {108.0f, -1},   {96.0f, 1000},  {95.0f, -1},    {300.0f, 3000}, {200.0f, -1},
    };
    for (const auto& c : cases) {
        const TimelineEvent* mark = scale.MarkNear(timeline, c.x, 4.0f);
        EXPECT_EQ(mark != nullptr ? static_cast<int>(mark->frame) : -1, c.frame) << c.x;
    }
}

TEST(TimelineScale, AMarkIsWatchedFromALeadInBeforeIt) {
    MatchTimeline timeline;
    timeline.SetFrameSeconds(1.0 / 60.0);
    const struct {
        uint64_t mark;
        uint64_t from;
    } cases[] = {{1000, 820}, {180, 0}, {181, 1}, {5, 0}};
    for (const auto& c : cases) {
        TimelineEvent e;
        e.frame = c.mark;
        EXPECT_EQ(FrameToWatch(timeline, e), c.from) << c.mark;
    }
}

}  // namespace
}  // namespace lr::app
