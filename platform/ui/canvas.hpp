#pragma once
// The root of a user-interface tree. Widgets below it place themselves by their Transform's local
// position and scale in canvas units: the canvas is designed at referenceResolution units wide and
// high, its centre is the origin and y points up. The front end maps canvas units onto the real
// screen by the canvas's scale mode; anchored groups (UiAnchor) then keep their place on screens of
// other shapes (see canvas_layout.hpp).
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

// MatchWidthOrHeight blends the width's and the height's ratios (see matchWidthOrHeight). Expand
// takes the smaller ratio, so the whole reference fits on any screen and the canvas grows along
// the screen's longer side.
enum class CanvasScaleMode { MatchWidthOrHeight, Expand };
LR_ENUM_NAMES(CanvasScaleMode, "MatchWidthOrHeight", "Expand");

// A rectangle in canvas units (or pixels), min corner and max corner.
struct UiRect {
    Vec2 min{};
    Vec2 max{};

    static UiRect Around(const Vec2& centre, const Vec2& size) {
        return {{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f},
                {centre.x + size.x * 0.5f, centre.y + size.y * 0.5f}};
    }
    Vec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
    bool Overlaps(const UiRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    // With a tolerance for float rounding at a shared edge.
    bool Contains(const UiRect& o, float slack = 1e-3f) const {
        return o.min.x >= min.x - slack && o.min.y >= min.y - slack && o.max.x <= max.x + slack &&
               o.max.y <= max.y + slack;
    }
};

class Canvas final : public Component {
    LR_COMPONENT(Canvas)
public:
    // Size of the canvas in canvas units; a portrait phone layout by default.
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // With MatchWidthOrHeight: 0 follows the width, 1 the height, values in between blend the two
    // (in log space, so halving one and doubling the other cancel out).
    float matchWidthOrHeight = 0.5f;
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    // A landscape screen measures the reference turned a quarter (1920 x 1080 for a portrait
    // design), so a wide window shows the interface as large as a tall one of the same size.
    bool turnWithScreen = false;
    // Canvas units kept clear at every edge of the screen (rounded corners, notches, bezels).
    float safeMargin = 0.0f;

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;
    // Joins the context's list of what the front end draws.
    void Awake() override;

    // Screen pixels per canvas unit on a screen of that size in pixels (1 on a degenerate screen).
    float ScaleFactor(const Vec2& screenSize) const;
    // The reference as a screen of that shape measures it (turned for a landscape screen when
    // turnWithScreen is set).
    Vec2 ReferenceFor(const Vec2& screenSize) const;
    // The part of the screen widgets may use, in canvas units (origin at the centre): the whole
    // screen less safeMargin at each edge.
    UiRect SafeArea(const Vec2& screenSize) const;
    // A screen point (pixels, origin bottom-left) in canvas units (origin at the centre); z is kept.
    Vec3 ScreenToCanvas(const Vec3& screenPoint, const Vec2& screenSize) const;
    Vec3 CanvasToScreen(const Vec3& canvasPoint, const Vec2& screenSize) const;
};

}  // namespace lr
