// The desktop game's command line when it cannot play: every failure is one line on stderr and a
// non-zero exit, and a wrong level or recording path is reported before any display is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/desktop_process.hpp"

namespace lr::test {
namespace {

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
          "--height", "--fullscreen", "--frame-stats", "--quit-after"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    for (const char* control : {"WASD", "controller", "Esc", "F11", "lootrun sim"}) {
        EXPECT_NE(r.out.find(control), std::string::npos) << control;
    }
}

}  // namespace
}  // namespace lr::test
