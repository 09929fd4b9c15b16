#pragma once
// The game's own frame timer: the wall time of each displayed frame (input, the game frames due,
// drawing and the swap, so a software renderer's work counts), summed up when the game closes.
#include <cstddef>
#include <string>
#include <vector>

namespace lr::desktop {

class FrameStats {
public:
    FrameStats() { seconds_.reserve(1 << 16); }  // an hour at 60 Hz grows it a few times at most

    void Add(double seconds) { seconds_.push_back(seconds); }
    size_t count() const { return seconds_.size(); }
    // Milliseconds; 0 without frames.
    double MeanMs() const;
    // The frame time `percent` of the frames stay at or under (95: the 95th percentile), as the
    // frame at that rank of the sorted times.
    double PercentileMs(int percent) const;

private:
    std::vector<double> seconds_;
};

}  // namespace lr::desktop
