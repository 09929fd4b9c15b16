// The desktop game's command line when it cannot play: every failure is one line on stderr and a
// non-zero exit, and a wrong level or recording path is reported before any display is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/desktop_process.hpp"

namespace lr::test {
namespace {

// The run fails with exit 2 and one line on stderr that starts with `prefix` and says `says`.
void ExpectOneLineFailure(const std::string& args, const char* says, const char* prefix) {
    SCOPED_TRACE(args);
    const CliRun r = RunHeadless(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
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
        ExpectOneLineFailure(c.args, c.says, "lootrun play: ");
    }
}

TEST(DesktopCli, TheEditorsFailuresAreOneLineAndAFailingExitToo) {
    const std::string level = std::string(LOOTRUN_SOURCE_DIR) + "/levels/game.json";
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        // No display: the editor says so and points at the command-line authoring.
        {"edit " + level + " --frames 5", "no display"},
        {"edit " + level + " --frames 5", "lootrun author"},
        // The level and the selection are checked before any window.
        {"edit /nonexistent/level.json", "/nonexistent/level.json: cannot read"},
        {"edit " + level + " --select Nowhere/At/All", "no object at the path \"Nowhere/At/All\""},
        {"edit " + level + " --screenshot shot.png", "--screenshot needs --frames N"},
    };
    for (const Case& c : cases) {
        ExpectOneLineFailure(c.args, c.says, "lootrun edit: ");
    }
    const CliRun help = RunHeadless("edit --help");
    ASSERT_EQ(help.exitCode, 0) << help.err;
    for (const char* option : {"--select", "--frames", "--screenshot", "--width", "--height", "--fullscreen",
                               "--quit-after", "--play", "Ctrl+Z", "orbit", "lootrun author"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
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
}  // namespace lr::test
