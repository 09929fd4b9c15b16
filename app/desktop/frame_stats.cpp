/*
 * Reduces the recorded frame times, held in seconds, to a mean and a percentile in milliseconds.
 */
#include "app/desktop/frame_stats.hpp"

#include <algorithm>

namespace lr::desktop {

double FrameStats::MeanMs() const {
    if (seconds_.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (const double t : seconds_) {
        sum += t;
    }
    return 1000.0 * sum / static_cast<double>(seconds_.size());
}

double FrameStats::PercentileMs(int percent) const {
    if (seconds_.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    const auto p = static_cast<size_t>(std::clamp(percent, 0, 100));
    // With 200 frames, 95 picks index 190; the min keeps 100 percent on the last element.
    return 1000.0 * sorted[std::min(sorted.size() - 1, sorted.size() * p / 100)];
}

}  // namespace lr::desktop
