#pragma once
// What the front end draws over the game itself: the floating joystick under the finger and the
// pause screen. Both go to Dear ImGui's foreground list, above the HUD.
#include "app/desktop/game_viewport.hpp"

namespace lr {
class FloatingJoystick;
}

namespace lr::desktop {

// The joystick where the finger went down: a ring of its full reach and the knob at the drag, with
// a soft shadow so both read over light pavement. Nothing while the joystick is hidden.
void DrawJoystick(const FloatingJoystick& joystick, const Viewport& view);

// Dims the whole window and says how to go on.
void DrawPauseOverlay(int windowWidth, int windowHeight);

}  // namespace lr::desktop
