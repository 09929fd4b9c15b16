#pragma once
// Draws the game's UI widgets (canvas, images, texts, buttons) with Dear ImGui's draw lists, laid
// out for the screen (widget_placement.hpp), and routes clicks to buttons. Every text is drawn on
// a solid backdrop or with an outline that contrasts with it, so it reads over any part of the city.
#include "platform/core/math.hpp"
#include "platform/ui/canvas_layout.hpp"

namespace lr {
class Context;
class GameObject;
}  // namespace lr

namespace lr::desktop {

class UiView {
public:
    // Draws every active canvas of the scene onto a screen of that size (pixels) whose top-left
    // corner is at origin in the window. worldLabels false leaves out the labels the game keeps
    // over points of the city (placed for the game's own camera).
    void Draw(Context& context, const Vec2& screenSize, const Vec2& origin = {}, bool worldLabels = true);
    // A click at a screen point (pixels, origin top-left): presses the top-most button under it.
    // True when a button took the click.
    bool Click(Context& context, const Vec2& screenPoint, const Vec2& screenSize);
    // The top-most visible image widget under a screen point, or nullptr; pressing nothing.
    const GameObject* ImageAt(Context& context, const Vec2& screenPoint, const Vec2& screenSize);

    // The layout of the last canvas drawn (its groups, in canvas units) and its scale.
    const CanvasLayout& layout() const { return layout_; }

private:
    CanvasLayout layout_;  // kept between frames, so laying out allocates nothing once warmed
};

}  // namespace lr::desktop
