#pragma once
// Where each widget of a canvas shows on screen, the way the view draws it and hit-tests it: the
// widget's canvas position mapped through the placement of its anchored group (canvas_layout.hpp),
// then onto the screen. World labels (a price over a dome) are placed first, clear of the shown
// HUD groups and brought fully inside the screen, and skipped where there is no room or the point
// they show is off the screen or behind the camera.
// No GL and no font here: text extents come from the caller's measure, so a test can lay out a
// level exactly as the window would.
#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/render/render_world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_layout.hpp"

namespace lr {
class UiImage;
class UiText;
}  // namespace lr

namespace lr::desktop {

// Width and height in pixels of a line of text at a font size in pixels.
using TextMeasure = Vec2 (*)(std::string_view text, float pixelSize);

struct WidgetPlacement {
    Vec2 centre{};  // window pixels, origin top-left
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f;  // radians, counter-clockwise on screen (the banner's twist, a spinning emoji)
    float depth = 0.0f;  // z in canvas space: a label placed at a point behind the camera is negative
    bool Hidden() const;
};

struct PlacedWidget {
    const GameObject* object = nullptr;
    WidgetPlacement place;
    bool worldLabel = false;  // draws on a backdrop, under the HUD
    bool fillScreen = false;  // its image covers the whole screen
};

// A text's box on screen (pixels, origin top-left; unrotated), as aligned in its widget.
UiRect TextRect(const UiText& text, const WidgetPlacement& p, TextMeasure measure);
// An image's box on screen, or the given default size (canvas units) without an image.
UiRect ImageRect(const UiImage* image, const WidgetPlacement& p, const Vec2& defaultSize = {200.0f, 100.0f});
// The dark pill a world label's text sits on: its text box with a margin.
UiRect LabelPill(const UiRect& textRect, float fontPixels);

// Lays out canvas for the screen (in `layout`) and visits every widget the view shows, in drawing
// order: world labels first (unless left out: a view from another camera than the game's), then the
// canvas's tree. screen: the game view's size in pixels; origin: its top-left corner in the window.
class CanvasWalk {
public:
    CanvasWalk(const Canvas& canvas, CanvasLayout& layout, RenderWorld& world, const Vec2& screen,
               const Vec2& origin, TextMeasure measure, bool worldLabels = true);

    template <typename Fn>
    void ForEach(Fn&& visit) {
        visit_ = [](void* fn, const PlacedWidget& w) { (*static_cast<std::remove_reference_t<Fn>*>(fn))(w); };
        fn_ = &visit;
        if (worldLabels_) {
            Labels();
        }
        Tree(canvas_.transform(), CanvasLayout::Placement{}, {}, false);
    }

private:
    void Labels();
    void Tree(const Transform& t, CanvasLayout::Placement group, const Vec2& shift, bool worldLabel);
    WidgetPlacement Place(const Transform& t, const CanvasLayout::Placement& group, const Vec2& shift) const;

    const Canvas& canvas_;
    CanvasLayout& layout_;
    RenderWorld& world_;
    Vec2 screen_;
    Vec2 origin_;
    TextMeasure measure_;
    bool worldLabels_;
    void (*visit_)(void*, const PlacedWidget&) = nullptr;
    void* fn_ = nullptr;
};

}  // namespace lr::desktop
