// The browser page: the desktop front end (window, drawing, input, sound, frame loop) on a canvas,
// with WebGL 2 for OpenGL and the browser's own frame callback for the loop. The page's address
// holds the options ("?seed=7&autopilot=1"); the levels and the font are preloaded files.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/desktop/desktop_window.hpp"
#include "app/desktop/game_view.hpp"
#include "app/desktop/play_loop.hpp"
#include "app/desktop/sdl_audio_backend.hpp"
#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "app/url_options.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/game_object.hpp"

// Hooks into the page's script (shell.html): a message over the canvas, and the end of loading.
EM_JS(void, lootrun_page_error, (const char* message), {
    if (Module.showError)
        Module.showError(UTF8ToString(message));
});
extern "C" void lootrun_sdl_audio_needs();  // sdl_audio_needs.js
EM_JS(void, lootrun_page_started, (), {
    if (Module.gameStarted)
        Module.gameStarted();
});

namespace lr::web {

namespace {

// Where the page's preloaded files sit in its virtual file system.
constexpr const char* kLevelDir = "/levels";
// The frame time goes to the console this often with ?frame-stats=1.
constexpr double kStatsEverySeconds = 5.0;

// Everything the page keeps between the browser's frame callbacks.
struct Page {
    app::UrlOptions options;
    app::GameSession session;
    desktop::DesktopWindow window;
    desktop::GameView view;
    std::unique_ptr<desktop::PlayLoop> loop;
    double lastStats = 0.0;
    int cssWidth = 0;
    int cssHeight = 0;
};

Page* gPage = nullptr;

void CanvasCssSize(int& w, int& h) {
    double cw = 0.0;
    double ch = 0.0;
    emscripten_get_element_css_size("#canvas", &cw, &ch);
    w = static_cast<int>(cw);
    h = static_cast<int>(ch);
}

// The canvas fills the page (its style says so); the window follows when the page is resized or
// the phone turned.
void FollowCanvasSize(Page& page) {
    int w = 0;
    int h = 0;
    CanvasCssSize(w, h);
    if (w > 0 && h > 0 && (w != page.cssWidth || h != page.cssHeight)) {
        page.cssWidth = w;
        page.cssHeight = h;
        SDL_SetWindowSize(page.window.sdl(), w, h);
    }
}

void Frame() {
    Page& page = *gPage;
    FollowCanvasSize(page);
    if (!page.loop->Tick()) {
        emscripten_cancel_main_loop();
        return;
    }
    const double now = emscripten_get_now() / 1000.0;
    const desktop::FrameStats& stats = page.loop->stats();
    if (page.options.frameStats && now - page.lastStats >= kStatsEverySeconds && stats.count() > 0) {
        page.lastStats = now;
        std::printf(
            "frames drawn: %zu, game frames: %llu, frame time: mean %.2f ms, 95th percentile %.2f ms\n",
            stats.count(), static_cast<unsigned long long>(page.session.frame()), stats.MeanMs(),
            stats.PercentileMs(95));
    }
}

void ShowError(const std::string& message) {
    std::fprintf(stderr, "lootrun: %s\n", message.c_str());
    lootrun_page_error(message.c_str());
}

int Start(const std::string& query) {
    const app::ParsedUrlOptions parsed = app::ParseUrlOptions(query);
    for (const std::string& problem : parsed.problems) {
        std::fprintf(stderr, "lootrun: %s\n", problem.c_str());
    }
    gPage = new Page();  // lives as long as the page
    Page& page = *gPage;
    page.options = parsed.options;
    std::string error;
    if (!page.session.Boot({kLevelDir, page.options.seed}, error)) {
        ShowError(error);
        return 2;
    }
    desktop::WindowOptions wo;
    CanvasCssSize(wo.width, wo.height);
    page.cssWidth = wo.width;
    page.cssHeight = wo.height;
    if (!page.window.Open(wo, error)) {
        ShowError(error);
        return 2;
    }
    if (!page.view.Init()) {
        ShowError("the WebGL 2 shaders did not build");
        return 2;
    }
    desktop::SdlAudioBackend* audioOut = nullptr;
    if (!page.options.mute) {
        lootrun_sdl_audio_needs();
        auto audio = std::make_unique<desktop::SdlAudioBackend>();
        // The browser keeps the sound off until the first touch, click or key; SDL resumes it then.
        if (audio->Open(error)) {
            audioOut = audio.get();
            Audio::Of(page.session.context()).SetBackend(std::move(audio));
        } else {
            std::fprintf(stderr, "lootrun: %s; playing without sound\n", error.c_str());
        }
    }
    std::unique_ptr<app::HumanDriver> bot;
    if (page.options.autopilot) {
        bot = std::make_unique<app::AutopilotDriver>(page.options.seed);
    }
    page.loop = std::make_unique<desktop::PlayLoop>(
        page.session, page.window, page.view, desktop::PlayLoopOptions{}, std::move(bot), nullptr, audioOut);
    lootrun_page_started();
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}

const CrowdLeader* HumanLeader() {
    return gPage != nullptr ? CrowdLeader::Human(gPage->session.context()) : nullptr;
}

}  // namespace

}  // namespace lr::web

// What the page's script (and its test) may ask of the running game.
extern "C" {

EMSCRIPTEN_KEEPALIVE double lootrun_game_frame() {
    return lr::web::gPage != nullptr ? static_cast<double>(lr::web::gPage->session.frame()) : -1.0;
}

// The human leader's position on the ground (x, z); 0 without one.
EMSCRIPTEN_KEEPALIVE double lootrun_leader_x() {
    const lr::CrowdLeader* leader = lr::web::HumanLeader();
    return leader != nullptr ? leader->transform().position().x : 0.0;
}

EMSCRIPTEN_KEEPALIVE double lootrun_leader_z() {
    const lr::CrowdLeader* leader = lr::web::HumanLeader();
    return leader != nullptr ? leader->transform().position().z : 0.0;
}

// Frame time so far: mean and 95th percentile in milliseconds, over every frame drawn.
EMSCRIPTEN_KEEPALIVE double lootrun_frame_ms(int percentile) {
    if (lr::web::gPage == nullptr || !lr::web::gPage->loop || lr::web::gPage->loop->stats().count() == 0) {
        return -1.0;
    }
    const lr::desktop::FrameStats& stats = lr::web::gPage->loop->stats();
    return percentile <= 0 ? stats.MeanMs() : stats.PercentileMs(percentile);
}

}  // extern "C"

// argv[1]: the page address's search part (the page's script passes it).
int main(int argc, char** argv) {
    return lr::web::Start(argc > 1 ? argv[1] : "");
}
