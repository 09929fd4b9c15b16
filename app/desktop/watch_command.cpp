// lootrun watch: any match, watched. The window plays the very match `lootrun sim` computes for the
// same seed, human driver and levels (nothing the viewer does reaches the game), with pause, single
// frames, speeds from a quarter to sixteen times, jumps to any moment, a timeline of the match's
// lifts, cash-outs, dome purchases and lead changes, a camera over any leader or the whole city,
// and an overlay of what each leader is heading for.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/desktop_window.hpp"
#include "app/desktop/game_view.hpp"
#include "app/desktop/watch_loop.hpp"
#include "app/desktop/window_runs.hpp"
#include "app/game_session.hpp"
#include "app/watch/match_playback.hpp"
#include "platform/level/level_json.hpp"

namespace lr::app {

int RunWatch(const WatchCommandOptions& o) {
    // The recording and the level files first: a wrong path is reported before any window opens.
    WatchOptions wo;
    wo.session.levelDir = o.levelDir;
    wo.session.seed = o.seed;
    wo.human = o.human;
    wo.sets = o.sets;
    MatchPlayback playback;
    std::string error;
    if (!playback.Prepare(wo, error)) {
        std::fprintf(stderr, "lootrun watch: %s\n", OneLineMessage(error).c_str());
        return 2;
    }
    desktop::DesktopWindow window;
    desktop::GameView view;
    if (!desktop::OpenGameWindow({o.width, o.height, o.fullscreen}, window, view, error)) {
        std::fprintf(stderr, "lootrun watch: %s\n", OneLineMessage(error).c_str());
        return 2;
    }
    bool quit = false;
    bool stopped = false;
    if (!playback.Read(error, [&](double done) {
            stopped = !desktop::ShowProgressFrame(window, "Reading the match", done, quit);
            return !stopped;
        })) {
        view.Shutdown();
        if (stopped) {
            return 0;  // the viewer closed the window or pressed Esc: nothing went wrong
        }
        std::fprintf(stderr, "lootrun watch: %s\n", OneLineMessage(error).c_str());
        return 1;
    }
    const auto players = static_cast<int>(playback.timeline().players().size());
    if (o.follow >= players) {
        view.Shutdown();
        std::fprintf(stderr, "lootrun watch: --follow %d: the match has players 0 to %d\n", o.follow,
                     players - 1);
        return 2;
    }
    playback.SetSpeed(o.speed);
    playback.SetPaused(o.paused);
    desktop::WatchLoopOptions lo;
    lo.frames = o.frames;
    lo.screenshot = o.screenshot;
    lo.quitAfter = o.quitAfter;
    lo.printStandings = o.printStandings;
    lo.seed = o.seed;
    int exitCode = 0;
    {
        desktop::WatchLoop loop(playback, window, view, lo);
        if (o.overview) {
            loop.camera().ShowOverview();
        } else if (o.follow >= 0) {
            loop.camera().Follow(o.follow);
        }
        loop.camera().Snap();
        bool running = o.at < 0.0 || loop.JumpTo(playback.timeline().FrameAtLevelSeconds(o.at));
        while (running && loop.Tick()) {
        }
        exitCode = loop.exitCode();
    }
    view.Shutdown();
    return exitCode;
}

}  // namespace lr::app
