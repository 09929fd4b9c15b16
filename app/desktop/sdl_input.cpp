/*
 * Polls the keyboard and one controller for a steering vector and measures how window points scale
 * to drawable pixels. Gamepad owns the open controller: its constructor looks for one already
 * connected, HandleEvent follows later changes, and KeyAxes reads its stick on each call.
 */
#include "app/desktop/sdl_input.hpp"

#include <cmath>

namespace lr::desktop {

Gamepad::Gamepad() {
    for (int i = 0; i < SDL_NumJoysticks() && pad_ == nullptr; ++i) {
        if (SDL_IsGameController(i)) {
            pad_ = SDL_GameControllerOpen(i);
        }
    }
}

Gamepad::~Gamepad() {
    if (pad_ != nullptr) {
        SDL_GameControllerClose(pad_);
    }
}

void Gamepad::HandleEvent(const SDL_Event& e) {
    // An added device is named by its index, a removed one by its instance id, hence the
    // comparison with the open pad's id. Further pads are ignored while one is open.
    if (e.type == SDL_CONTROLLERDEVICEADDED && pad_ == nullptr) {
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED && pad_ != nullptr &&
               e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_))) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
    }
}

Vec2 Gamepad::StickAxes() const {
    if (pad_ == nullptr) {
        return {};
    }
    const float x = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    // SDL's stick y grows downwards, so it is negated.
    const float y = -SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    // The squared length is compared, so the dead zone's radius is 0.2.
    return x * x + y * y > 0.04f ? Vec2{x, y} : Vec2{};
}

Vec2 KeyAxes(const Gamepad& pad) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    Vec2 a{};
    a.x += (keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D]) ? 1.0f : 0.0f;
    a.x -= (keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A]) ? 1.0f : 0.0f;
    a.y += (keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_W]) ? 1.0f : 0.0f;
    a.y -= (keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_S]) ? 1.0f : 0.0f;
    const Vec2 stick = pad.StickAxes();
    if (stick.x != 0.0f || stick.y != 0.0f) {
        a = stick;
    }
    const float len = std::sqrt(a.x * a.x + a.y * a.y);
    // Up and right together give (1, 1), scaled to about (0.71, 0.71); a half-pushed stick keeps
    // its length.
    return len > 1.0f ? Vec2{a.x / len, a.y / len} : a;
}

ViewMapping ViewMapping::For(SDL_Window* window, const Vec2& viewOrigin) {
    int points = 0;
    int unused = 0;
    SDL_GetWindowSize(window, &points, &unused);
    int pixels = 0;
    SDL_GL_GetDrawableSize(window, &pixels, &unused);
    // 1600 pixels across 800 points give 2.0; a window without width falls back to 1.
    return {points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f, viewOrigin};
}

}  // namespace lr::desktop
