#pragma once
// The root of a user-interface tree. Widgets below it place themselves by their Transform's local
// position and scale in canvas units: the canvas is referenceResolution units wide and high, its
// centre is the origin and y points up. The front end maps canvas units onto the real screen.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class Canvas final : public Component {
    LR_COMPONENT(Canvas)
public:
    // Size of the canvas in canvas units; a portrait phone layout by default.
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // How a screen of another shape scales the canvas: 0 follows the width, 1 the height, values in
    // between blend the two (in log space, so halving one and doubling the other cancel out).
    float matchWidthOrHeight = 0.5f;

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;
    // Joins the context's list of what the front end draws.
    void Awake() override;

    // Screen pixels per canvas unit on a screen of that size in pixels (1 on a degenerate screen).
    float ScaleFactor(const Vec2& screenSize) const;
    // A screen point (pixels, origin bottom-left) in canvas units (origin at the centre); z is kept.
    Vec3 ScreenToCanvas(const Vec3& screenPoint, const Vec2& screenSize) const;
    Vec3 CanvasToScreen(const Vec3& canvasPoint, const Vec2& screenSize) const;
};

}  // namespace lr
