#pragma once
// The watch window's frame, one displayed frame per Tick: the viewer's keys and clicks (never passed
// to the game: the match plays its own input), the frames the playback owes at its speed, the city
// from the chosen camera with the leaders' overlay, the game's HUD, and the watch's own controls.
// Like the play loop, the caller owns the loop.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/desktop/game_viewport.hpp"
#include "app/desktop/watch_panels.hpp"
#include "app/watch/leader_view.hpp"
#include "app/watch/watch_camera.hpp"

namespace lr::app {
class MatchPlayback;
}

namespace lr::desktop {

class DesktopWindow;
class GameView;

// One frame of a dimmed window with a progress bar, events read: false when the viewer stops the
// work (Esc, or closing the window, which also sets quit).
bool ShowProgressFrame(DesktopWindow& window, const char* what, double done, bool& quit);

struct WatchLoopOptions {
    uint64_t frames = 0;          // > 0: play this many frames as fast as possible, then stop
    std::string screenshot;       // with frames: the last frame as a PNG
    double quitAfter = 0.0;       // > 0: close after this many seconds of wall-clock time
    bool printStandings = false;  // print sim's JSON summary once the match has ended
    uint64_t seed = 0;            // for that summary
};

class WatchLoop {
public:
    // All must outlive the loop; the playback must be open and the view initialised.
    WatchLoop(app::MatchPlayback& playback, DesktopWindow& window, GameView& view,
              const WatchLoopOptions& options);

    // One displayed frame; false once the window should close (see exitCode).
    bool Tick();
    int exitCode() const { return exitCode_; }

    app::WatchCamera& camera() { return camera_; }
    // Plays to a frame, with a progress bar while that takes long; false when the viewer stopped it
    // by closing the window.
    bool JumpTo(uint64_t frame);

    // Where things go in a window of that size.
    struct Layout {
        int width = 0;
        int height = 0;
        Viewport game;  // the game's picture
        PanelRect strip;
        PanelRect panel;  // w 0 when the window is too narrow for it
    };
    Layout LayOut(int width, int height) const;

private:
    using Clock = std::chrono::steady_clock;

    void HandleEvent(const SDL_Event& e, const Layout& layout);
    void HandleKey(const SDL_Keysym& key);
    void Apply(const WatchRequests& requests);
    void ReportStandings();
    void DrawGame(const Layout& layout, float seconds);

    app::MatchPlayback& playback_;
    DesktopWindow& window_;
    GameView& view_;
    WatchLoopOptions options_;
    app::WatchCamera camera_;
    std::vector<app::LeaderView> leaders_;
    uint64_t fixedEnd_ = 0;
    Clock::time_point last_;
    Clock::time_point started_;
    bool dragging_ = false;
    Vec2 dragFrom_{};
    Vec3 lastForward_{0.0f, 0.0f, 1.0f};  // the view's direction last drawn, for panning
    bool printed_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
};

}  // namespace lr::desktop
