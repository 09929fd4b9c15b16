#include "app/desktop/desktop_window.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <string_view>

#include "app/desktop/gl_api.hpp"
#include "app/desktop/quiet_stderr.hpp"
#include "app/desktop/ui_font.hpp"

namespace lr::desktop {

namespace {

// SDL falls back to drivers that draw into memory when no display answers; a game window nobody
// can see is no use, so those count as "no display" unless asked for by name.
bool IsHeadlessDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

std::string NoDisplayReason() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    std::string reason = "no display: cannot connect to";
    if (x11 != nullptr && *x11 != '\0') {
        reason += std::string(" DISPLAY=") + x11;
    }
    if (wayland != nullptr && *wayland != '\0') {
        reason += std::string(" WAYLAND_DISPLAY=") + wayland;
    }
    return reason;
}

// Mesa's llvmpipe and softpipe draw on the CPU.
bool IsSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view r = name != nullptr ? name : "";
    return r.find("llvmpipe") != std::string_view::npos || r.find("softpipe") != std::string_view::npos ||
           r.find("swrast") != std::string_view::npos || r.find("Software") != std::string_view::npos;
}

}  // namespace

std::string DesktopWindow::renderer() const {
    const auto* name = gl_ != nullptr ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    return name != nullptr ? name : "";
}

DesktopWindow::~DesktopWindow() {
    Close();
}

bool DesktopWindow::Open(const WindowOptions& options, std::string& error) {
    int init = 0;
    {
        const QuietStderr quiet;
        init = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
    if (init != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && IsHeadlessDriver(driver) && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        error = NoDisplayReason() + "; " + options.noDisplayHint;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlProfile.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlProfile.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        kGlProfile.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    windowedW_ = options.width;
    windowedH_ = options.height;
    // Created at the display's size: without a window manager (a virtual display) nobody else
    // would make the window cover the screen, and the GL would draw into the window's old size.
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    int width = options.width;
    int height = options.height;
    SDL_Rect display{};
    if (options.fullscreen && SDL_GetDisplayBounds(0, &display) == 0) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        fullscreen_ = true;
        x = display.x;
        y = display.y;
        width = display.w;
        height = display.h;
    }
    // Smooth edges where the GL offers multisampling; a plain window where it does not.
    const bool automatic = options.multisample == WindowOptions::kAutoMultisample;
    int samples = automatic ? 4 : std::max(0, options.multisample);
    for (;;) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ = SDL_CreateWindow("Lootrun", x, y, width, height, flags);
        if (window_ != nullptr) {
            gl_ = SDL_GL_CreateContext(window_);
        }
        // A software renderer multisamples at about three times the cost of a frame: left to
        // choose, it draws plain edges.
        const bool tooDear = gl_ != nullptr && samples > 0 && automatic && IsSoftwareRenderer();
        if ((gl_ != nullptr && !tooDear) || samples == 0) {
            break;
        }
        DestroyWindowAndContext();
        samples = 0;
    }
    samples_ = samples;
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (gl_ == nullptr) {
        error = std::string("no ") + kGlProfile.name + " context: " + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(1);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no stored state between runs
    ImGui::StyleColorsDark();
    LoadUiFont();
    if (options.panelFontSize > 0.0f) {
        LoadPanelFont(options.panelFontSize);
    }
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init(kGlProfile.imguiGlslVersion);
    imgui_ = true;
    return true;
}

void DesktopWindow::Close() {
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (window_ != nullptr) {
        DestroyWindowAndContext();
        SDL_Quit();
    }
}

void DesktopWindow::DestroyWindowAndContext() {
    if (gl_ != nullptr) {
        SDL_GL_DeleteContext(gl_);
        gl_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

void DesktopWindow::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void DesktopWindow::SetFullscreen(bool on) {
    if (window_ == nullptr || on == fullscreen_) {
        return;
    }
    if (on) {
        // Remember the window to come back to; a window manager may not restore it by itself.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        windowedPlaceKnown_ = true;
        // Cover the display first: a window manager then only takes the window's frame away, and
        // without one (a virtual display) the window still fills the screen it says it fills.
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        }
        fullscreen_ = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        if (!fullscreen_) {
            SDL_SetWindowSize(window_, std::max(1, windowedW_), std::max(1, windowedH_));
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        }
        return;
    }
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
        return;
    }
    fullscreen_ = false;
    SDL_SetWindowSize(window_, std::max(1, windowedW_), std::max(1, windowedH_));
    if (windowedPlaceKnown_) {
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    } else {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void DesktopWindow::BeginUiFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The game's widgets, the joystick and the pointer are all in drawable pixels; on a high-DPI
    // screen ImGui would otherwise take them as window points and draw them scaled up and off place.
    int w = 0;
    int h = 0;
    DrawableSize(w, h);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // The backend reads the mouse in window points; widgets live in drawable pixels too.
    int points = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(window_, &points, &pointsHigh);
    if (points > 0 && pointsHigh > 0 && io.MousePos.x > -FLT_MAX / 2.0f) {
        io.MousePos = ImVec2(io.MousePos.x * static_cast<float>(w) / static_cast<float>(points),
                             io.MousePos.y * static_cast<float>(h) / static_cast<float>(pointsHigh));
    }
    ImGui::NewFrame();
}

void DesktopWindow::RenderUi() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DesktopWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace lr::desktop
