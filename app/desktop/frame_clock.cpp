/*
 * Turns elapsed wall time into whole fixed steps to run, or deals out what is left of a fixed run.
 */
#include "app/desktop/frame_clock.hpp"

#include <algorithm>

namespace lr::desktop {

int FrameClock::Due(double elapsedSeconds, bool paused, uint64_t framesRun) {
    if (fixedFrames_ > 0) {
        const uint64_t left = fixedFrames_ > framesRun ? fixedFrames_ - framesRun : 0;
        return static_cast<int>(std::min<uint64_t>(left, kFixedRunFramesPerDraw));
    }
    if (paused || !(step_ > 0.0)) {
        return 0;
    }
    // With a step of 0.1, 0.25 gives two frames and leaves 0.05 for the next call.
    accumulator_ = std::min(accumulator_ + std::max(0.0, elapsedSeconds), kMaxCatchUp);
    const int due = static_cast<int>(accumulator_ / step_);
    accumulator_ -= due * step_;
    return due;
}

}  // namespace lr::desktop
