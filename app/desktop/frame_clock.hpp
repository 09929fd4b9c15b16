#pragma once
// How many of the game's fixed-step frames a displayed frame runs. Free play accumulates wall-clock
// time and runs each whole step that is due, so the windowed game computes the very match a
// headless run computes; a stall (a dragged window, a breakpoint) is caught up by at most
// maxCatchUp seconds rather than raced through. A fixed run (tests, pictures) plays a set number
// of frames, a few per displayed frame, as fast as the display allows. Paused, nothing is due and
// the paused time is never made up.
//
// Usage, once per displayed frame: Due(seconds since the last call, paused), run that many frames.
#include <cstdint>

namespace lr::desktop {

class FrameClock {
public:
    static constexpr double kMaxCatchUp = 0.25;
    static constexpr int kFixedRunFramesPerDraw = 8;

    // Free play at the game's fixed step (seconds).
    static FrameClock FreePlay(double fixedStep) { return FrameClock(fixedStep, 0); }
    // Exactly `frames` game frames, then done.
    static FrameClock FixedRun(double fixedStep, uint64_t frames) { return FrameClock(fixedStep, frames); }

    // Frames due now; framesRun is how many the game has run so far (a fixed run stops at its end).
    int Due(double elapsedSeconds, bool paused, uint64_t framesRun);
    bool fixedRun() const { return fixedFrames_ > 0; }
    // A fixed run that has run all its frames.
    bool Finished(uint64_t framesRun) const { return fixedFrames_ > 0 && framesRun >= fixedFrames_; }
    double fixedStep() const { return step_; }

private:
    FrameClock(double fixedStep, uint64_t fixedFrames) : step_(fixedStep), fixedFrames_(fixedFrames) {}

    double step_;
    uint64_t fixedFrames_;
    double accumulator_ = 0.0;
};

}  // namespace lr::desktop
