#pragma once
// What the player's hands do between two game frames, and the input frame they make for the next
// one. The pointer (mouse or finger) steers by its drag from where it went down, in joystick radii;
// keys and a controller's stick steer with axes when the pointer is up. A press shorter than one
// game frame still counts, and a key taken up after none was held presses as a touch would.
// Positions are the game view's pixels, origin top-left (as window events give them).
#include <cstdint>

#include "app/input_recording.hpp"
#include "platform/core/math.hpp"

namespace lr::desktop {

class Hands {
public:
    void PointerDown(const Vec2& at);
    void PointerMove(const Vec2& at) { now_ = at; }
    // Also when the window loses focus: the release may never reach it.
    void PointerUp() { pointerDown_ = false; }

    // The coming game frame's input. keyAxes: keyboard or stick axes (zero when untouched, at most
    // unit length); joystickRadius: pixels of drag that make a full deflection.
    app::InputFrame NextFrame(uint64_t frame, const Vec2& keyAxes, float joystickRadius);

    bool pointerDown() const { return pointerDown_; }
    Vec2 pointerAt() const { return now_; }

private:
    bool pointerDown_ = false;
    bool pressedSinceLastFrame_ = false;
    bool keyWasHeld_ = false;
    Vec2 down_{};
    Vec2 now_{};
};

}  // namespace lr::desktop
