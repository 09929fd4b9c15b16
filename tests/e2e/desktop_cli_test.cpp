// The desktop game's command line when it cannot play: every failure is one line on stderr and a
// non-zero exit, and a wrong level or recording path is reported before any display is needed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs lootrun with no display at all. The display libraries SDL probes keep memory to the end of
// the process, so the leak check stays off for this child as for the windowed runs.
CliRun RunHeadless(const std::string& args) {
    const fs::path dir = fs::temp_directory_path() / ("lootrun-cli-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " +
        std::string(LOOTRUN_EXE) + " " + args + " >" + (dir / "out").string() + " 2>" +
        (dir / "err").string();
    const int status = std::system(command.c_str());
    CliRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(dir / "out");
    r.err = Slurp(dir / "err");
    fs::remove_all(dir);
    return r;
}

TEST(DesktopCli, EachFailureIsOneLineAndAFailingExit) {
    struct Case {
        const char* args;
        const char* says;  // a piece of the one line
    };
    const Case cases[] = {
        // No display: the game says so and points at the headless match.
        {"play --mute --frames 5", "no display"},
        // Level and recording problems are found before the window, so they are what is reported.
        {"play --mute --level-dir /nonexistent/levels", "/nonexistent/levels: no such level directory"},
        {"play --mute --record /nonexistent/dir/input.jsonl", "/nonexistent/dir/input.jsonl: cannot write"},
        {"play --mute --screenshot shot.png", "--screenshot needs --frames N"},
        // A key script is read before the window too.
        {"play --mute --press F11", "KEY@FRAME"},
        {"play --mute --press F11@soon", "'soon' is not a frame number"},
        {"play --mute --press Flipper@30", "unknown key 'Flipper'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = RunHeadless(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("lootrun play: ", 0), 0u) << r.err;
    }
}

TEST(DesktopCli, HelpListsEveryOptionAndTheControls) {
    const CliRun r = RunHeadless("play --help");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* option :
         {"--level-dir", "--seed", "--mute", "--record", "--autopilot", "--frames", "--screenshot", "--width",
          "--height", "--fullscreen", "--frame-stats", "--quit-after", "--press"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    for (const char* control : {"WASD", "controller", "Esc", "F11", "lootrun sim"}) {
        EXPECT_NE(r.out.find(control), std::string::npos) << control;
    }
}

}  // namespace
