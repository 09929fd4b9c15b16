/*
 * Turns the pointer state held by Input into a drag vector no longer than 1, worked out afresh on
 * each call, so steering and drawing read the same result.
 */
#include "platform/input/floating_joystick.hpp"

#include <cmath>

#include "platform/core/context.hpp"
#include "platform/input/input.hpp"

namespace lr {

void FloatingJoystick::VisitFields(FieldVisitor& v) {
    Visit(v, "radius", radius, Positive());
    Visit(v, "deadZone", deadZone, InRange(0.0, 1.0));
}

Vec2 FloatingJoystick::ShapeAxes(const Vec2& raw, float deadZone) {
    const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    // The comparison is negated so that a NaN length also reads as no input.
    if (!(length > deadZone) || length == 0.0f) {
        return {};
    }
    if (length > 1.0f) {
        return {raw.x / length, raw.y / length};
    }
    // Nothing is rescaled past the dead zone: with a dead zone of 0.2, a length of 0.2 gives 0 and
    // one of 0.21 gives 0.21.
    return raw;
}

Vec2 FloatingJoystick::AxesFromOffset(const Vec2& offsetPixels, float radius, float deadZone) {
    // A radius of 0 or less would divide by zero: no authored radius means no deflection.
    if (!(radius > 0.0f)) {
        return {};
    }
    return ShapeAxes({offsetPixels.x / radius, offsetPixels.y / radius}, deadZone);
}

Vec2 FloatingJoystick::Axes() const {
    const Input& input = Input::Of(context());
    if (!input.pointerHeld() || !IsActiveAndEnabled()) {
        return {};
    }
    if (input.hasAxisOverride()) {
        return ShapeAxes(input.axisOverride(), deadZone);
    }
    const Vec2 offset{input.pointerPosition().x - input.pointerDownPosition().x,
                      input.pointerPosition().y - input.pointerDownPosition().y};
    return AxesFromOffset(offset, radius, deadZone);
}

bool FloatingJoystick::isVisible() const {
    return IsActiveAndEnabled() && Input::Of(context()).pointerHeld();
}

Vec2 FloatingJoystick::center() const {
    return Input::Of(context()).pointerDownPosition();
}

Vec2 FloatingJoystick::handlePosition() const {
    const Vec2 c = center();
    const Vec2 a = Axes();
    // The handle follows the shaped axes, not the finger: with a radius of 100, a drag 250 pixels
    // to the right draws it 100 pixels from the centre.
    return {c.x + a.x * radius, c.y + a.y * radius};
}

}  // namespace lr
