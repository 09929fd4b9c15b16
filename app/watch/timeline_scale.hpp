#pragma once
// The timeline as a strip of pixels: which frame a point of the strip stands for, where a frame sits,
// and which mark a click or a hover means. Kept apart from the drawing so the window and its tests
// agree on what a click does.
#include <cstdint>

#include "app/watch/match_timeline.hpp"

namespace lr::app {

struct TimelineScale {
    float left = 0.0f;   // the strip's first pixel column: frame 0
    float width = 1.0f;  // pixels up to the match's last frame
    uint64_t lastFrame = 1;

    float XOf(uint64_t frame) const;
    // The frame under a column, within the match.
    uint64_t FrameAt(float x) const;
    // The mark drawn nearest the column within `reach` pixels (the later one of equals), or nullptr.
    const TimelineEvent* MarkNear(const MatchTimeline& timeline, float x, float reach) const;
};

// Seconds a click on a mark starts playing before the event, so the viewer sees it coming.
inline constexpr double kLeadInSeconds = 3.0;
// The frame a click on the mark jumps to: the lead-in before it, not before the match's start.
uint64_t FrameToWatch(const MatchTimeline& timeline, const TimelineEvent& mark);

}  // namespace lr::app
