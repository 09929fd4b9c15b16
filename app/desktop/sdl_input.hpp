#pragma once
// The SDL side of the player's hands: keyboard and controller steering as joystick axes, the
// controller kept across plugging in and out, and window event positions turned into the game
// view's pixels.
#include <SDL.h>

#include "platform/core/math.hpp"

namespace lr::desktop {

// The first game controller, opened at start or when one is plugged in while playing.
class Gamepad {
public:
    Gamepad();
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Plugging in and out; other events are ignored.
    void HandleEvent(const SDL_Event& e);
    // The left stick as axes (y up), zero inside its small dead zone or without a controller.
    Vec2 StickAxes() const;

private:
    SDL_GameController* pad_ = nullptr;
};

// Arrow keys and WASD as axes, replaced by the controller's stick while it is pushed; at most unit
// length, zero when untouched.
Vec2 KeyAxes(const Gamepad& pad);

// Window event coordinates (SDL's window points) to the game view's pixels, origin top-left: the
// drawable may have more pixels than the window has points (high-DPI), and the view may sit
// inside the drawable.
struct ViewMapping {
    float pixelsPerPoint = 1.0f;
    Vec2 viewOrigin{};  // the view's top-left corner in drawable pixels

    static ViewMapping For(SDL_Window* window, const Vec2& viewOrigin);
    Vec2 ToView(int x, int y) const {
        return {static_cast<float>(x) * pixelsPerPoint - viewOrigin.x,
                static_cast<float>(y) * pixelsPerPoint - viewOrigin.y};
    }
};

}  // namespace lr::desktop
