// The window commands' options, read alike by lootrun and lootrun-desktop, and the hand-over from
// the one to the other.
#include "app/window_commands.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "app/commands.hpp"
#include "platform/level/level_json.hpp"

namespace lr::app {

// Binds each option to a field of one PlayOptions, so parsing fills the struct directly and an
// option left out keeps the field's initializer, for example a 540 by 960 window. The callback
// registered last sees the finished struct. Because `run` is a parameter, the caller decides what
// playing means: this function only reads and checks.
void RegisterPlayCommand(CLI::App& app, std::function<int(const PlayOptions&)> run) {
    // Shared ownership is needed because CLI11 keeps references to these fields and writes to them
    // during parsing, after this function has returned. The callback's copy of the pointer keeps
    // the struct alive until then; a local struct would leave those references dangling.
    auto o = std::make_shared<PlayOptions>();
    CLI::App* play =
        app.add_subcommand("play", "Play the game in a window (mouse drag, arrows/WASD or a controller)");
    play->footer(
        "Controls: hold and drag (mouse or finger) to steer with the floating joystick, or use the arrow "
        "keys, WASD or a game controller's left stick; the first touch starts the level. Esc pauses, F11 "
        "toggles full screen. Without a display, run lootrun sim for the headless match.");
    play->add_option("--level-dir", o->levelDir,
                     "Folder with build.json and the scene files (default: shipped)")
        ->check(NotEmpty());
    // A transform runs on the argument's text before it is converted to the field's type, so the
    // range covers the whole of uint64_t. capture_default_str copies the field's current value
    // into the help, so a new default must be set in the struct, not after this call.
    play->add_option("--seed", o->seed, "Seed of the game's random source")
        ->transform(WholeNumber(0, UINT64_MAX))
        ->capture_default_str();
    play->add_flag("--mute", o->mute, "Play without sound");
    play->add_option("--record", o->record,
                     "Write the input frames to FILE (replay with sim --human replay:FILE)")
        ->check(NotEmpty());
    play->add_flag("--autopilot", o->autopilot, "Let the headless bot drive the human leader");
    // The range starts at 1 because 0, the field's initial value, stands for "not given"; the
    // callback's screenshot test relies on that.
    play->add_option("--frames", o->frames, "Run exactly N game frames as fast as possible, then stop")
        ->transform(WholeNumber(1, UINT64_MAX));
    play->add_option("--screenshot", o->screenshot, "With --frames: write the last frame to a PNG file")
        ->check(NotEmpty());
    // Both ends of CLI::Range are accepted, so 64 and 8192 pass while 63 is refused during parsing
    // and the callback never runs.
    play->add_option("--width", o->width, "Window width in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    play->add_option("--height", o->height, "Window height in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    play->add_flag("--fullscreen", o->fullscreen, "Start in full screen (F11 toggles)");
    // The initial value is kAutoMultisample (-1), outside the accepted 0 to 16, so an explicit 0
    // (no smoothing) stays distinct from leaving the choice open. That is also why the default is
    // described in words here instead of being captured, which would show -1 in the help.
    play->add_option("--msaa", o->multisample,
                     "Samples per pixel for smooth edges, 0 for none (default: 4, or none on a software "
                     "renderer, where it about triples the frame time)")
        ->check(CLI::Range(0, 16));
    play->add_flag("--frame-stats", o->frameStats,
                   "Print the frame time (mean, 95th percentile) when the game closes");
    play->add_option("--press", o->press,
                     "Press keys once N game frames have run, for scripted runs: KEY@N[,KEY@N...] "
                     "with SDL key names (F11@30,Escape@60)");
    play->add_option("--quit-after", o->quitAfter,
                     "Close the game after this many seconds of wall-clock time")
        ->check(PositiveSeconds());
    // The callback returns nothing, so the result leaves through SetExitCode. CLI11 stores it in a
    // std::function, which demands copyable captures: the shared pointer and `run` both qualify,
    // while a unique_ptr would not compile.
    play->callback([o, run = std::move(run)] {
        // This rule joins two options, so it waits until both are read, and their order on the
        // command line does not matter. With `--screenshot a.png` alone, frames is still 0 and the
        // command ends with code 2 without calling `run`; adding `--frames 60` lets it through.
        if (!o->screenshot.empty() && o->frames == 0) {
            std::fprintf(stderr, "lootrun play: --screenshot needs --frames N\n");
            SetExitCode(2);
            return;
        }
        SetExitCode(run(*o));
    });
}

void RegisterWatchCommand(CLI::App& app, std::function<int(const WatchCommandOptions&)> run) {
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
    // No check is attached, so any text parses here and reaches `run` as typed.
    watch->add_option("--human", o->human, "Who plays the human leader: autopilot, idle or replay:FILE")
        ->capture_default_str();
    watch
        ->add_option("--level-dir", o->levelDir,
                     "Folder with build.json and the scene files (default: shipped)")
        ->check(NotEmpty());
    // A vector option in CLI11 would otherwise take several values after one flag and could
    // swallow the words that follow. With extra arguments off, each --set takes one value, and
    // take_all keeps them all in the order given: `--set A.x=1 --set B.y=2` yields two entries,
    // A.x=1 first.
    watch
        ->add_option("--set", o->sets,
                     "Change an authored value of the game scene for this watch only, as lootrun balance "
                     "--set does: [OBJECT:]COMPONENT.FIELD=VALUE (repeatable)")
        ->take_all()
        ->allow_extra_args(false);
    // Zero is a real starting time, so "not given" is the field's initial -1.0, which lies below
    // the accepted minimum.
    watch->add_option("--at", o->at, "Start at this many seconds on the level clock")->check(FiniteNumber(0));
    // As with --at, the initial -1 means no leader was chosen, since 0 already names the human.
    // Only the sign is checked here, not whether such a player exists.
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
    watch->callback([o, run = std::move(run)] {
        if (!o->screenshot.empty() && o->frames == 0) {
            std::fprintf(stderr, "lootrun watch: --screenshot needs --frames N\n");
            SetExitCode(2);
            return;
        }
        SetExitCode(run(*o));
    });
}

void RegisterEditCommand(CLI::App& app, std::function<int(const EditOptions&)> run) {
    auto o = std::make_shared<EditOptions>();
    CLI::App* edit =
        app.add_subcommand("edit", "Edit a level in a window: select, inspect, change, undo, save, play");
    edit->footer(
        "In the 3D view: click to select, right-drag or Alt+drag to orbit, middle-drag or Shift+drag to pan, "
        "the "
        "wheel to zoom, F to frame the selection, drag an arrow of the selection's handle to move it (Ctrl: "
        "half-metre steps); a click picks the template instance, a "
        "second click its part. Ctrl+S "
        "saves, Ctrl+Z / Ctrl+Y undo and redo, Ctrl+D duplicates, Del deletes, F5 plays the level as edited. "
        "Without a display, lootrun author runs the same commands on the command line.");
    // A name without dashes makes this a positional argument. As it is required, leaving it out
    // fails the parse before the callback; whether the file exists is not tested here.
    edit->add_option("LEVEL", o->level, "The scene file to edit (for example levels/game.json)")->required();
    edit->add_option("--select", o->select,
                     "Path of the object selected at start (default: the first object of the level)");
    edit->add_option("--frames", o->frames, "Draw exactly N frames, then stop")
        ->transform(WholeNumber(1, UINT64_MAX));
    edit->add_option("--screenshot", o->screenshot, "With --frames: write the last frame to a PNG file")
        ->check(NotEmpty());
    edit->add_option("--width", o->width, "Window width in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    edit->add_option("--height", o->height, "Window height in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    edit->add_flag("--fullscreen", o->fullscreen, "Start in full screen");
    edit->add_option("--quit-after", o->quitAfter,
                     "Close the editor after this many seconds of wall-clock time")
        ->check(PositiveSeconds());
    edit->add_flag("--play", o->play, "Press Play at once (with --frames, the game runs a short fixed run)");
    edit->callback([o, run = std::move(run)] {
        if (!o->screenshot.empty() && o->frames == 0) {
            std::fprintf(stderr, "lootrun edit: --screenshot needs --frames N\n");
            SetExitCode(2);
            return;
        }
        SetExitCode(run(*o));
    });
}

// `argv` goes on unchanged, so the desktop program parses the same subcommand and options again,
// and argv[0] remains the name this process was started under. The array must end with a null
// pointer, as main's does, because execv finds its end that way.
int HandOverToDesktop(const char* command, char** argv) {
    std::error_code ec;
    // The link names the real executable, so starting lootrun through a symbolic link elsewhere
    // still leads to the folder it is installed in. The error_code overload reports failure, such
    // as /proc not being mounted, without throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "lootrun %s: cannot find the desktop game: /proc/self/exe: %s\n", command,
                     ec.message().c_str());
        return 2;
    }
    // Swaps the last path component: /opt/game/lootrun becomes /opt/game/lootrun-desktop.
    const std::filesystem::path desktop = self.parent_path() / kDesktopExecutable;
    // What this process wrote so far must not be lost with it.
    std::fflush(nullptr);
    // On success execv does not return: the process image is replaced without running destructors
    // or exit handlers, and unflushed stdio buffers would vanish. Everything below is therefore
    // the failure path.
    execv(desktop.c_str(), argv);
    // Saved at once, because building the message and printing it may call library functions that
    // overwrite errno.
    const int reason = errno;
    std::fprintf(stderr, "lootrun %s: cannot start the desktop game %s: %s\n", command,
                 OneLineMessage(desktop.string()).c_str(), std::strerror(reason));
    return 2;
}

}  // namespace lr::app
