/*
 * Works out where a canvas's widgets land in window pixels and hands them to a visitor in drawing
 * order. Constructing a CanvasWalk computes the layout that both passes rely on; ForEach then
 * stores the visitor and runs Labels, if wanted, and Tree. Labels finds room for a world label and
 * passes the move it needed to Tree, which walks the label's subtree just as it walks the canvas.
 * Place does the coordinate work for both, so a label is measured by the same rules by which it is
 * shown.
 */
#include "app/desktop/widget_placement.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr::desktop {

namespace {

// Widgets are hidden by scaling them to nothing; below this they are not drawn at all.
constexpr float kHiddenScale = 1e-3f;

// Turn about the screen's normal of a rotation: the angle its x axis makes in the canvas plane.
float ScreenAngle(const Quat& q) {
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and atan2(1, 0) gives pi / 2.
    const Vec3 x = q * Vec3{1.0f, 0.0f, 0.0f};
    return std::atan2(x.y, x.x);
}

// The search starts at t itself and the nearest canvas wins; null if there is none up to the root.
const Canvas* CanvasOf(const Transform& t) {
    for (const Transform* p = &t; p != nullptr; p = p->parent()) {
        if (const Canvas* canvas = p->gameObject().GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

}  // namespace

bool WidgetPlacement::Hidden() const {
    // The absolute value keeps mirrored widgets, whose scale is negative, visible.
    return std::abs(scaleX) < kHiddenScale || std::abs(scaleY) < kHiddenScale;
}

UiRect TextRect(const UiText& text, const WidgetPlacement& p, TextMeasure measure) {
    const float size = text.fontSize * p.scaleY;
    const Vec2 extent = measure(text.text, size);
    // The widget's centre is the anchor: with a text 100 wide at x = 300, centred gives 250 to
    // 350, left 300 to 400, right 200 to 300.
    float x = p.centre.x - extent.x * 0.5f;
    if (text.alignment == TextAlignment::Left) {
        x = p.centre.x;
    } else if (text.alignment == TextAlignment::Right) {
        x = p.centre.x - extent.x;
    }
    return {{x, p.centre.y - extent.y * 0.5f}, {x + extent.x, p.centre.y + extent.y * 0.5f}};
}

UiRect ImageRect(const UiImage* image, const WidgetPlacement& p, const Vec2& defaultSize) {
    const Vec2 size = image != nullptr ? image->size : defaultSize;
    // A mirrored image would otherwise get a box with min and max swapped.
    return UiRect::Around(p.centre, {std::abs(size.x * p.scaleX), std::abs(size.y * p.scaleY)});
}

UiRect LabelPill(const UiRect& textRect, float fontPixels) {
    const float padX = fontPixels * 0.3f;
    const float padY = fontPixels * 0.12f;
    return {{textRect.min.x - padX, textRect.min.y - padY}, {textRect.max.x + padX, textRect.max.y + padY}};
}

CanvasWalk::CanvasWalk(const Canvas& canvas, CanvasLayout& layout, RenderWorld& world, const Vec2& screen,
                       const Vec2& origin, TextMeasure measure, bool worldLabels)
    : canvas_(canvas),
      layout_(layout),
      world_(world),
      screen_(screen),
      origin_(origin),
      measure_(measure),
      worldLabels_(worldLabels) {
    // Must run before GroupOf or PlaceLabel is asked, as both answer from this layout.
    layout_.Compute(canvas, screen);
}

WidgetPlacement CanvasWalk::Place(const Transform& t, const CanvasLayout::Placement& group,
                                  const Vec2& shift) const {
    const Transform& root = canvas_.transform();
    const Vec3 local = root.InverseTransformPoint(t.position());
    const Vec2 mapped = group.Map({local.x, local.y});
    // The shift is in canvas units, so it is added before the change to pixels.
    const Vec3 onScreen = canvas_.CanvasToScreen({mapped.x + shift.x, mapped.y + shift.y, local.z}, screen_);
    const Vec3 rootScale = root.lossyScale();
    const Vec3 s = t.lossyScale();
    const float k = canvas_.ScaleFactor(screen_) * group.scale;
    // The root's own scale is divided out because the canvas's scale factor is applied instead; a
    // root scale of zero leaves the widget's scale as it is.
    auto ratio = [](float a, float b) { return b != 0.0f ? a / b : a; };
    // Turns y over: in a view 720 high, a point 700 above the bottom lies 20 below the top.
    return {{origin_.x + onScreen.x, origin_.y + screen_.y - onScreen.y},
            ratio(s.x, rootScale.x) * k,
            ratio(s.y, rootScale.y) * k,
            ScreenAngle(t.rotation()) - ScreenAngle(root.rotation()),
            local.z};
}

void CanvasWalk::Labels() {
    const float k = canvas_.ScaleFactor(screen_);
    world_.ForEachTagged([&](const GameObject& obj, RenderTag tag, float /*size*/) {
        // World labels come from the whole world, so those belonging to another canvas are passed
        // over.
        if (tag != RenderTag::WorldLabel || !obj.activeInHierarchy() ||
            CanvasOf(obj.transform()) != &canvas_) {
            return;
        }
        // A first placement without group or shift, needed for the scale and the depth.
        const WidgetPlacement p = Place(obj.transform(), {}, {});
        if (p.Hidden() || p.depth < 0.0f) {
            return;
        }
        // The label's box in canvas units, centred where the game put it.
        const Vec3 local = canvas_.transform().InverseTransformPoint(obj.transform().position());
        Vec2 size{p.scaleX * 40.0f, p.scaleY * 40.0f};  // an empty label still takes a little room
        if (const UiText* text = obj.GetComponent<UiText>(); text != nullptr && !text->text.empty()) {
            const UiRect pill = LabelPill(TextRect(*text, p, measure_), text->fontSize * p.scaleY);
            size = pill.size();
        }
        // A dome off the screen has no label; one near the edge has its label brought fully in.
        const Vec2 halfScreen{screen_.x * 0.5f / k, screen_.y * 0.5f / k};
        // Canvas x and y are measured from the centre: a screen 1280 wide at k = 0.5 reaches from
        // -1280 to 1280.
        if (std::abs(local.x) > halfScreen.x || std::abs(local.y) > halfScreen.y) {
            return;
        }
        // The size is in pixels, as Place's scales include k; dividing by k brings it to canvas
        // units like local.
        const UiRect wanted = UiRect::Around({local.x, local.y}, {size.x / k, size.y / k});
        UiRect placed;
        if (!layout_.PlaceLabel(wanted, placed)) {
            return;
        }
        const Vec2 shift{placed.centre().x - wanted.centre().x, placed.centre().y - wanted.centre().y};
        Tree(obj.transform(), {}, shift, true);
    });
}

// Group is taken by value: one found on this object holds for its subtree and doesn't leak to its
// siblings.
void CanvasWalk::Tree(const Transform& t, CanvasLayout::Placement group, const Vec2& shift, bool worldLabel) {
    const GameObject& obj = t.gameObject();
    // In the canvas pass a world label is skipped with its children, since Labels deals with
    // those.
    if (!obj.activeInHierarchy() || (!worldLabel && world_.IsWorldLabel(obj))) {
        return;
    }
    bool fill = false;
    if (const CanvasLayout::Group* g = layout_.GroupOf(obj)) {
        group = g->placement;
        fill = g->placement.fillScreen;
    }
    PlacedWidget w{&obj, Place(t, group, shift), worldLabel, fill};
    if (w.place.Hidden() || (worldLabel && w.place.depth < 0.0f)) {
        return;  // children of a widget scaled to nothing are nothing too
    }
    // Visited before its children, so they draw on top. fn_ points at the visitor of the running
    // ForEach, so this must not run outside one.
    visit_(fn_, w);
    for (const Transform* child : t.children()) {
        Tree(*child, group, shift, worldLabel);
    }
}

}  // namespace lr::desktop
