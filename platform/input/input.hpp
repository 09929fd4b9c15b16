#pragma once
// The primary pointer (first finger, or the mouse's left button) as the game sees it in a frame.
// The desktop front end feeds it before each frame; headless runs feed it from a bot or a
// recording. Screen positions are pixels with the origin at the bottom-left corner and y up, the
// same space as Camera::WorldToScreenPoint (a front end with a top-left origin flips y).
//
// Keyboards, gamepads and bots can steer through the same floating joystick: an axis override,
// set with SetAxisOverride, is what the joystick reports while the pointer is held, in place of
// the finger's drag offset (it still passes the joystick's dead zone and unit clamp).
#include <cstdint>

#include "platform/core/math.hpp"

namespace lr {

class Context;

class Input {
public:
    explicit Input(Context& context);
    static Input& Of(Context& context);

    // The pointer's state for the coming frame. `pressed` means it went down in that frame; it is
    // cleared once the frame is over, so a feed that only reports changes cannot press twice.
    void SetPointer(bool held, bool pressed, const Vec2& position);

    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    Vec2 pointerPosition() const { return position_; }
    // Where the pointer last went down (the floating joystick's centre).
    Vec2 pointerDownPosition() const { return downPosition_; }

    // Joystick axes in joystick radii, used while the pointer is held (see the file comment).
    void SetAxisOverride(const Vec2& axis);
    void ClearAxisOverride() { hasOverride_ = false; }
    bool hasAxisOverride() const { return hasOverride_; }
    Vec2 axisOverride() const { return override_; }

private:
    void EndFrame() { pressed_ = false; }

    bool held_ = false;
    bool pressed_ = false;
    Vec2 position_{};
    Vec2 downPosition_{};
    bool hasOverride_ = false;
    Vec2 override_{};
};

}  // namespace lr
