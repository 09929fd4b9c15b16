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

#include "app/commands.hpp"
#include "app/desktop/desktop_window.hpp"
#include "app/desktop/game_view.hpp"
#include "app/desktop/watch_loop.hpp"
#include "app/game_session.hpp"
#include "app/watch/match_playback.hpp"
#include "platform/level/level_json.hpp"

namespace lr::app {

namespace {

struct WatchCommandOptions {
    std::string levelDir;
    uint64_t seed = kDefaultSeed;
    std::string human = "autopilot";
    std::vector<std::string> sets;
    uint64_t frames = 0;
    std::string screenshot;
    double at = -1.0;
    int follow = -1;
    bool overview = false;
    bool paused = false;
    double speed = 1.0;
    bool printStandings = false;
    int width = 900;
    int height = 960;
    bool fullscreen = false;
    double quitAfter = 0.0;
};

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

}  // namespace

void RegisterWatchCommand(CLI::App& app) {
    auto o = std::make_shared<WatchCommandOptions>();
    CLI::App* watch =
        app.add_subcommand("watch", "Watch any match in a window: the one sim computes for the same options");
    watch->footer(
        "Controls: Space or Esc pauses, '.' and ',' step one frame forward and back, the arrow keys jump 5 s "
        "(Shift: 1 s), + and - change the speed (0.25x to 16x), N and P go to the next and previous mark, "
        "Home and End to the start and the result screen. Click the timeline or a mark to jump there. Number "
        "keys or a click on a scoreboard row follow that leader (0 is the human player); O shows the whole "
        "city (drag to move, wheel to zoom). F11 toggles full screen. The watch makes no sound and takes no "
        "input into the game. Without a display, run lootrun sim for the standings.");
    watch->add_option("--seed", o->seed, "Seed of the match")
        ->transform(WholeNumber(0, UINT64_MAX))
        ->capture_default_str();
    watch->add_option("--human", o->human, "Who plays the human leader: autopilot, idle or replay:FILE")
        ->capture_default_str();
    watch
        ->add_option("--level-dir", o->levelDir,
                     "Folder with build.json and the scene files (default: shipped)")
        ->check(NotEmpty());
    watch
        ->add_option("--set", o->sets,
                     "Change an authored value of the game scene for this watch only, as lootrun balance "
                     "--set does: [OBJECT:]COMPONENT.FIELD=VALUE (repeatable)")
        ->take_all()
        ->allow_extra_args(false);
    watch->add_option("--at", o->at, "Start at this many seconds on the level clock")->check(FiniteNumber(0));
    watch->add_option("--follow", o->follow, "Follow this player's leader (0 is the human)")
        ->check(CLI::NonNegativeNumber);
    watch->add_flag("--overview", o->overview, "Start with the whole city in view");
    watch->add_flag("--paused", o->paused, "Start paused");
    watch->add_option("--speed", o->speed, "Playback speed, 0.25 to 16 (powers of two)")
        ->check(FiniteNumber(0.25, 16.0))
        ->capture_default_str();
    watch->add_flag("--print-standings", o->printStandings,
                    "When the watched match ends, print its standings as lootrun sim --json does");
    watch->add_option("--frames", o->frames, "Play exactly N game frames as fast as possible, then stop")
        ->transform(WholeNumber(1, UINT64_MAX));
    watch->add_option("--screenshot", o->screenshot, "With --frames: write the last frame to a PNG file")
        ->check(NotEmpty());
    watch->add_option("--width", o->width, "Window width in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    watch->add_option("--height", o->height, "Window height in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    watch->add_flag("--fullscreen", o->fullscreen, "Start in full screen (F11 toggles)");
    watch
        ->add_option("--quit-after", o->quitAfter,
                     "Close the window after this many seconds of wall-clock time")
        ->check(PositiveSeconds());
    watch->callback([o] {
        if (!o->screenshot.empty() && o->frames == 0) {
            std::fprintf(stderr, "lootrun watch: --screenshot needs --frames N\n");
            SetExitCode(2);
            return;
        }
        SetExitCode(RunWatch(*o));
    });
}

}  // namespace lr::app
