// The frame clock: free play runs the whole fixed steps that wall-clock time has made due, carries
// the rest over, never races to make up a stall or a pause; a fixed run plays its frames a few per
// displayed frame and stops exactly at its end.
#include "app/desktop/frame_clock.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lr::desktop {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Case {
    const char* what;
    std::vector<double> elapsed;  // wall time between displayed frames
    std::vector<int> due;         // frames due at each
};

TEST(FrameClock, FreePlayRunsTheStepsThatAreDue) {
    const Case cases[] = {
        {"one step per 60 Hz display frame", {kStep, kStep, kStep}, {1, 1, 1}},
        {"a fast display runs a step every other frame",
         {kStep / 2, kStep / 2, kStep / 2, kStep / 2},
         {0, 1, 0, 1}},
        {"a slow display runs two steps a frame", {2 * kStep, 2 * kStep}, {2, 2}},
        {"remainders carry over",
         {0.6 * kStep, 0.6 * kStep, 0.6 * kStep, 0.6 * kStep, 0.6 * kStep},
         {0, 1, 0, 1, 1}},
        {"a stall is caught up by a quarter second at most", {3.0, kStep}, {15, 1}},
        {"time running backwards counts as none", {-1.0, kStep}, {0, 1}},
    };
    for (const Case& c : cases) {
        FrameClock clock = FrameClock::FreePlay(kStep);
        std::vector<int> due;
        uint64_t run = 0;
        for (const double e : c.elapsed) {
            due.push_back(clock.Due(e, false, run));
            run += static_cast<uint64_t>(due.back());
        }
        EXPECT_EQ(due, c.due) << c.what;
        EXPECT_FALSE(clock.Finished(run)) << "free play never finishes on its own";
    }
}

TEST(FrameClock, PausedTimeIsNeverMadeUp) {
    FrameClock clock = FrameClock::FreePlay(kStep);
    EXPECT_EQ(clock.Due(0.5 * kStep, false, 0), 0);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(clock.Due(kStep, true, 0), 0);
    }
    // Only the half step from before the pause carries over.
    EXPECT_EQ(clock.Due(0.6 * kStep, false, 0), 1);
    EXPECT_EQ(clock.Due(0.6 * kStep, false, 1), 0);
}

TEST(FrameClock, AFixedRunPlaysEightFramesADrawAndStopsAtItsEnd) {
    FrameClock clock = FrameClock::FixedRun(kStep, 20);
    ASSERT_TRUE(clock.fixedRun());
    uint64_t run = 0;
    std::vector<int> due;
    while (!clock.Finished(run)) {
        // Wall time and pausing play no part: pictures come out the same on any machine.
        due.push_back(clock.Due(run % 2 == 0 ? 5.0 : 0.0, true, run));
        run += static_cast<uint64_t>(due.back());
    }
    EXPECT_EQ(due, (std::vector<int>{8, 8, 4}));
    EXPECT_EQ(run, 20u);
    EXPECT_EQ(clock.Due(kStep, false, run), 0);
}

}  // namespace
}  // namespace lr::desktop
