#pragma once
// Where the game shows in the window (drawable pixels, origin top-left). The canvas is laid out
// for one screen shape; a window wider than that shows the game in a centred column of that shape
// (the HUD would run off the top otherwise), with plain bars at the sides.
#include "platform/core/math.hpp"

namespace lr::desktop {

struct Viewport {
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;

    Vec2 size() const { return {static_cast<float>(w), static_cast<float>(h)}; }
    Vec2 origin() const { return {static_cast<float>(x), static_cast<float>(y)}; }
};

// referenceResolution: the canvas's; zero or negative when the scene has no canvas (the whole
// window then shows the game).
Viewport FitViewport(const Vec2& referenceResolution, int windowWidth, int windowHeight);

}  // namespace lr::desktop
