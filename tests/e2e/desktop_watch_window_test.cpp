// The watch window's controls, driven through the window's own event queue under a virtual
// display: the keys pause, step, jump, change the speed and the camera, and a click on a row of the
// HUD's scoreboard follows that row's leader. The test runs itself again under xvfb-run, so it never
// opens a window on a developer's screen.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "app/desktop/desktop_window.hpp"
#include "app/desktop/game_view.hpp"
#include "app/desktop/watch_loop.hpp"
#include "app/game_readout.hpp"
#include "app/watch/match_playback.hpp"
#include "app/watch/timeline_scale.hpp"
#include "e2e/desktop_process.hpp"

namespace lr::test {
namespace {

constexpr const char* kInWindow = "LOOTRUN_WATCH_WINDOW_TEST";

void PressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void Click(int x, int y) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

void RunInWindow() {
    desktop::DesktopWindow window;
    desktop::WindowOptions wo;
    wo.width = 900;
    wo.height = 960;
    std::string error;
    ASSERT_TRUE(window.Open(wo, error)) << error;
    desktop::GameView view;
    ASSERT_TRUE(view.Init());
    app::MatchPlayback playback;
    app::WatchOptions options;
    options.session.seed = 2;
    options.human = "idle";
    ASSERT_TRUE(playback.Open(options, error)) << error;
    const app::MatchTimeline& timeline = playback.timeline();
    desktop::WatchLoop loop(playback, window, view, {});
    const auto press = [&](SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        PressKey(key, mod);
        ASSERT_TRUE(loop.Tick());
    };

    press(SDLK_SPACE);
    ASSERT_TRUE(playback.paused());
    const uint64_t f0 = playback.frame();
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        int64_t moves;  // frames from where it stood
    } steps[] = {
        {SDLK_PERIOD, KMOD_NONE, 1},   {SDLK_COMMA, KMOD_NONE, -1},  {SDLK_RIGHT, KMOD_NONE, 300},
        {SDLK_RIGHT, KMOD_LSHIFT, 60}, {SDLK_LEFT, KMOD_NONE, -300}, {SDLK_PERIOD, KMOD_NONE, 1},
    };
    int64_t expected = static_cast<int64_t>(f0);
    for (const auto& s : steps) {
        SCOPED_TRACE(SDL_GetKeyName(s.key));
        press(s.key, s.mod);
        expected += s.moves;
        EXPECT_EQ(static_cast<int64_t>(playback.frame()), expected);
        EXPECT_TRUE(playback.paused());
    }

    const double speed = playback.speed();
    press(SDLK_PLUS);
    press(SDLK_EQUALS);
    EXPECT_EQ(playback.speed(), speed * 4.0);
    press(SDLK_MINUS);
    EXPECT_EQ(playback.speed(), speed * 2.0);

    press(SDLK_3);
    EXPECT_EQ(loop.camera().mode(), app::WatchCamera::Mode::Follow);
    EXPECT_EQ(loop.camera().followed(), 3);
    press(SDLK_o);
    EXPECT_EQ(loop.camera().mode(), app::WatchCamera::Mode::Overview);
    press(SDLK_9);  // nobody is player 9: the view stays
    EXPECT_EQ(loop.camera().mode(), app::WatchCamera::Mode::Overview);
    press(SDLK_0);
    EXPECT_EQ(loop.camera().followed(), 0);

    // N goes to the next mark, played from its lead-in; End and Home to the ends.
    const uint64_t leadIn = static_cast<uint64_t>(app::kLeadInSeconds / timeline.frameSeconds() + 0.5);
    const app::TimelineEvent* next = timeline.NextAfter(playback.frame() + leadIn);
    ASSERT_NE(next, nullptr);
    press(SDLK_n);
    EXPECT_EQ(playback.frame(), app::FrameToWatch(timeline, *next));
    press(SDLK_END);
    EXPECT_EQ(playback.frame(), playback.lastFrame());
    press(SDLK_HOME);
    EXPECT_EQ(playback.frame(), 0u);

    // A row of the HUD's scoreboard, once the level runs: a click there follows that row's leader
    // (and presses nothing in the game).
    std::string jumpError;
    ASSERT_TRUE(playback.JumpTo(timeline.levelStart() + 120, jumpError)) << jumpError;
    ASSERT_TRUE(loop.Tick());
    int w = 0;
    int h = 0;
    window.DrawableSize(w, h);
    const desktop::WatchLoop::Layout layout = loop.LayOut(w, h);
    int rowPlayer = -1;
    std::array<int, 2> at{};
    for (int y = 0; y < layout.game.h && rowPlayer < 0; y += 4) {
        for (int x = layout.game.w / 2; x < layout.game.w && rowPlayer < 0; x += 8) {
            const int player = app::PlayerOfScoreboardRow(view.ImageAt(
                playback.context(), {static_cast<float>(x), static_cast<float>(y)}, layout.game));
            if (player > 0) {  // a computer leader's row, so the follow is seen to change
                rowPlayer = player;
                at = {layout.game.x + x, layout.game.y + y};
            }
        }
    }
    ASSERT_GT(rowPlayer, 0) << "no scoreboard row found on the HUD";
    const uint64_t before = playback.frame();
    SDL_WarpMouseInWindow(window.sdl(), at[0], at[1]);
    ASSERT_TRUE(loop.Tick());
    Click(at[0], at[1]);
    ASSERT_TRUE(loop.Tick());
    EXPECT_EQ(loop.camera().followed(), rowPlayer);
    EXPECT_EQ(playback.frame(), before) << "paused, the click ran no frame";

    // Closing the window ends the loop.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop.Tick());
    EXPECT_EQ(loop.exitCode(), 0);
    view.Shutdown();
}

TEST(DesktopWatchWindow, KeysAndAScoreboardClickDoWhatTheControlsSay) {
    if (std::getenv(kInWindow) != nullptr) {
        RunInWindow();
        return;
    }
    if (!HaveVirtualDisplay()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "xvfb-run -a -s '-screen 0 1280x1024x24' env " + std::string(kInWindow) +
        "=1 LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 " + self +
        " --gtest_filter=DesktopWatchWindow.KeysAndAScoreboardClickDoWhatTheControlsSay";
    EXPECT_EQ(RunCommand(command), 0);
}

}  // namespace
}  // namespace lr::test
