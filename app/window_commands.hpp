#pragma once
// The window commands (play, watch, edit): their options and how they are read. Both executables
// read them the same way. lootrun itself answers their help and refuses bad options, then hands the
// run to lootrun-desktop beside it, which holds the window, the renderer and the sound, so that
// the headless commands start without loading any of that. lootrun-desktop reads the same options
// and runs the window.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/game_session.hpp"

namespace lr::app {

// The desktop executable's file name, in the folder of lootrun's own executable.
inline constexpr const char* kDesktopExecutable = "lootrun-desktop";

struct PlayOptions {
    // Samples per pixel: 4, or none on a software renderer.
    static constexpr int kAutoMultisample = -1;

    std::string levelDir;
    uint64_t seed = kDefaultSeed;
    bool mute = false;
    std::string record;
    bool autopilot = false;
    uint64_t frames = 0;
    std::string screenshot;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    int multisample = kAutoMultisample;
    bool frameStats = false;
    double quitAfter = 0.0;
    std::string press;
};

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

struct EditOptions {
    std::string level;
    std::string select;
    uint64_t frames = 0;
    std::string screenshot;
    int width = 1280;
    int height = 800;
    bool fullscreen = false;
    double quitAfter = 0.0;
    bool play = false;
};

// Each adds its subcommand; `run` is called with the options once they are read and checked, and
// its result is the exit code.
void RegisterPlayCommand(CLI::App& app, std::function<int(const PlayOptions&)> run);
void RegisterWatchCommand(CLI::App& app, std::function<int(const WatchCommandOptions&)> run);
void RegisterEditCommand(CLI::App& app, std::function<int(const EditOptions&)> run);

// Replaces this process with the desktop executable, given the same command line. It is looked for
// only in the folder of this process's own executable (read from /proc/self/exe), never through
// the search path, the working directory or the environment. Returns only when it cannot start:
// then `command`'s one-line reason is on stderr and the result is 2, the exit code of a window
// command that could not open.
int HandOverToDesktop(const char* command, char** argv);

}  // namespace lr::app
