#pragma once
// The floating on-screen joystick: it appears where the finger goes down, and its axes are the
// drag offset from there over its radius, limited to unit length. Offsets at or inside the dead
// zone (in radii) read as zero. With the pointer released both axes are 0.
//
// The axes are worked out from the pointer's state whenever they are asked for, so they are
// current whichever component reads them first in a frame.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class FloatingJoystick final : public Component {
    LR_COMPONENT(FloatingJoystick)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }

    float Horizontal() const { return Axes().x; }
    float Vertical() const { return Axes().y; }
    // Both axes at once, each in [-1, 1], the pair no longer than 1.
    Vec2 Axes() const;

    // The joystick maths on its own: a drag offset in pixels to axes.
    static Vec2 AxesFromOffset(const Vec2& offsetPixels, float radius, float deadZone);
    // An offset already in radii (an axis override) to axes.
    static Vec2 ShapeAxes(const Vec2& raw, float deadZone);

    // For drawing: whether the joystick shows, its centre and its handle, in screen pixels.
    bool isVisible() const;
    Vec2 center() const;
    Vec2 handlePosition() const;

    float radius = 100.0f;  // pixels of drag for a full deflection
    float deadZone = 0.0f;  // fraction of the radius that reads as no input
};

}  // namespace lr
