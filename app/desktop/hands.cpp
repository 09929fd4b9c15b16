/*
 * Turns pointer events and key axes into one input frame per game frame. PointerDown latches a
 * press that NextFrame hands out once and then clears, so NextFrame must be called once for each
 * game frame.
 */
#include "app/desktop/hands.hpp"

#include <algorithm>

namespace lr::desktop {

void Hands::PointerDown(const Vec2& at) {
    pointerDown_ = true;
    pressedSinceLastFrame_ = true;
    down_ = now_ = at;
}

app::InputFrame Hands::NextFrame(uint64_t frame, const Vec2& keyAxes, float joystickRadius) {
    app::InputFrame in;
    in.frame = frame;
    const bool keyHeld = keyAxes.x != 0.0f || keyAxes.y != 0.0f;
    in.held = pointerDown_ || keyHeld;
    in.pressed = pressedSinceLastFrame_ || (keyHeld && !keyWasHeld_);
    keyWasHeld_ = keyHeld;
    if (pointerDown_) {
        // Drag offset in joystick radii; y up on screen is forward in the city.
        const float radius = joystickRadius > 0.0f ? joystickRadius : 1.0f;
        // With a radius of 100, a drag of 150 pixels to the right gives 1.5, held to 1.
        in.h = std::clamp((now_.x - down_.x) / radius, -1.0f, 1.0f);
        in.v = std::clamp((down_.y - now_.y) / radius, -1.0f, 1.0f);
    } else if (keyHeld) {
        in.h = keyAxes.x;
        in.v = keyAxes.y;
    }
    pressedSinceLastFrame_ = false;
    return in;
}

}  // namespace lr::desktop
