/*
 * Maps frames to pixel columns and back in proportion to the match's length, and picks the mark
 * meant by a column. MarkNear measures with XOf, so hits agree with where marks sit.
 */
#include "app/watch/timeline_scale.hpp"

#include <algorithm>
#include <cmath>

namespace lr::app {

float TimelineScale::XOf(uint64_t frame) const {
    // The floor of 1 avoids dividing by zero in an empty match. With left 10, width 200 and last
    // frame 1000, frame 250 sits at 60.
    const double f = static_cast<double>(std::min(frame, lastFrame)) /
                     static_cast<double>(std::max<uint64_t>(1, lastFrame));
    return left + static_cast<float>(f) * width;
}

uint64_t TimelineScale::FrameAt(float x) const {
    const double f =
        std::clamp(static_cast<double>(x - left) / std::max(1.0, static_cast<double>(width)), 0.0, 1.0);
    return static_cast<uint64_t>(std::llround(f * static_cast<double>(lastFrame)));
}

const TimelineEvent* TimelineScale::MarkNear(const MatchTimeline& timeline, float x, float reach) const {
    const TimelineEvent* best = nullptr;
    float bestGap = reach;
    for (const TimelineEvent& e : timeline.events()) {
        const float gap = std::abs(XOf(e.frame) - x);
        // Starting from reach, this accepts a mark exactly that far away.
        if (gap <= bestGap) {
            best = &e;
            bestGap = gap;
        }
    }
    return best;
}

uint64_t FrameToWatch(const MatchTimeline& timeline, const TimelineEvent& mark) {
    const auto leadIn = static_cast<uint64_t>(std::llround(kLeadInSeconds / timeline.frameSeconds()));
    // Compared first because unsigned subtraction would wrap: with a lead-in of 180 frames, 500
    // gives 320 and 100 gives 0.
    return mark.frame > leadIn ? mark.frame - leadIn : 0;
}

}  // namespace lr::app
