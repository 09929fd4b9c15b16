#pragma once
// A rectangle of the window the game shows in (drawable pixels, origin top-left): the whole window
// for the game itself, a panel of it for a tool.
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

}  // namespace lr::desktop
