#pragma once
// The SDL2 window with its OpenGL context (see gl_api.hpp) and Dear ImGui set up on it.
#include <string>

struct SDL_Window;

namespace lr::desktop {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // for screenshots under a virtual display
    // Said after "no display": what to run instead.
    std::string noDisplayHint = "lootrun sim plays the match headless";
    // > 0: a regular face of this many pixels becomes the default font, for a tool's panels (the
    // large bold face stays loaded for the game's own texts).
    float panelFontSize = 0.0f;
};

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False with a one-line reason (no display, no context of the GL the build runs on).
    bool Open(const WindowOptions& options, std::string& error);
    void Close();

    SDL_Window* sdl() const { return window_; }
    // Drawable size in pixels (high-DPI aware).
    void DrawableSize(int& w, int& h) const;
    void ToggleFullscreen();
    // A frame: BeginUiFrame, draw the scene and the widgets, RenderUi (the widgets into the back
    // buffer, which a screenshot may then read), Swap.
    void BeginUiFrame();
    void RenderUi();
    void Swap();

private:
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool imgui_ = false;
    bool fullscreen_ = false;
};

}  // namespace lr::desktop
