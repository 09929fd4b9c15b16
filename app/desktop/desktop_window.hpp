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
    // Samples per pixel for smooth edges; 0 for none; kAutoMultisample: 4, or none on a software
    // renderer (where it about triples the frame time).
    int multisample = kAutoMultisample;
    static constexpr int kAutoMultisample = -1;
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
    // Full screen at the desktop's resolution, or back to the window it was (its size and place;
    // the size asked for at opening when the game started in full screen).
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    // A frame: BeginUiFrame, draw the scene and the widgets, RenderUi (the widgets into the back
    // buffer, which a screenshot may then read), Swap.
    void BeginUiFrame();
    void RenderUi();
    void Swap();

private:
    void DestroyWindowAndContext();

    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool imgui_ = false;
    bool fullscreen_ = false;
    int windowedX_ = 0;
    int windowedY_ = 0;
    int windowedW_ = 0;
    int windowedH_ = 0;
    bool windowedPlaceKnown_ = false;  // false: centre it when leaving full screen
    int samples_ = 0;

public:
    // Samples per pixel the window's GL draws with (0: no multisampling).
    int multisampleSamples() const { return samples_; }
    // The GL's renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string renderer() const;
};

}  // namespace lr::desktop
