// The frame timer's summary: the mean and the frame at a percentile's rank of the sorted times.
#include "app/desktop/frame_stats.hpp"

#include <gtest/gtest.h>

namespace lr::desktop {
namespace {

TEST(FrameStats, MeanAndPercentileOfTheFrameTimes) {
    FrameStats stats;
    EXPECT_EQ(stats.MeanMs(), 0.0);
    EXPECT_EQ(stats.PercentileMs(95), 0.0);
    // 1..20 ms in shuffled order: the 95th percentile is the 20th of 20 sorted, the median the 11th.
    for (const int ms : {7, 3, 20, 1, 15, 9, 2, 18, 11, 5, 14, 6, 19, 4, 13, 8, 17, 10, 16, 12}) {
        stats.Add(ms / 1000.0);
    }
    EXPECT_EQ(stats.count(), 20u);
    EXPECT_NEAR(stats.MeanMs(), 10.5, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(95), 20.0, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(50), 11.0, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(0), 1.0, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(100), 20.0, 1e-9) << "the top rank is the slowest frame";
}

}  // namespace
}  // namespace lr::desktop
