// The desktop game's command line when it cannot play: every failure is one line on stderr and a
// non-zero exit, and a wrong level or recording path is reported before any display is needed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// The headless commands start without the desktop stack: lootrun itself links none of it.
TEST(DesktopCli, LootrunLoadsNoWindowSoundOrDisplayLibrary) {
    const CliRun r = RunHeadless("--version", "LD_TRACE_LOADED_OBJECTS=1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.out.find("libc.so"), std::string::npos) << r.out;  // the loader did list them
    for (const char* library :
         {"libSDL2", "libGL", "libOpenGL", "libX11", "libwayland", "libpulse", "libasound", "libimgui"}) {
        EXPECT_EQ(r.out.find(library), std::string::npos) << library << " in\n" << r.out;
    }
}

// lootrun hands the window commands to lootrun-desktop in its own folder and nowhere else: a copy
// of lootrun alone still answers their help and refuses bad options, and a run says in one line
// that the desktop game cannot start, even with a lootrun-desktop in the working directory.
TEST(DesktopCli, WithoutTheDesktopExecutableBesideItAWindowCommandFailsInOneLine) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lootrun-alone-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    const fs::path alone = dir / "bin" / "lootrun";
    fs::copy_file(LOOTRUN_EXE, alone, fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(LOOTRUN_EXE).parent_path() / "lootrun-desktop", dir / "lootrun-desktop",
                  fs::copy_options::overwrite_existing);
    const std::string level = std::string(LOOTRUN_SOURCE_DIR) + "/levels/game.json";
    const std::string run = "cd " + dir.string() + " && PATH=" + dir.string() + ":$PATH " + alone.string();
    struct Case {
        std::string args;
        const char* command;
    };
    for (const Case& c : {Case{"play --mute --frames 5", "play"}, Case{"watch --frames 5", "watch"},
                          Case{"edit " + level + " --frames 1", "edit"}}) {
        SCOPED_TRACE(c.args);
        const CliRun r = RunHeadless(c.args, "", run);
        EXPECT_EQ(r.exitCode, 2);
        const std::string says = std::string("lootrun ") + c.command + ": cannot start the desktop game " +
                                 (dir / "bin" / "lootrun-desktop").string() + ": No such file or directory\n";
        EXPECT_EQ(r.err, says);
        const CliRun help = RunHeadless(std::string(c.command) + " --help", "", run);
        EXPECT_EQ(help.exitCode, 0) << help.err;
        EXPECT_NE(help.out.find("--frames"), std::string::npos);
        const CliRun wrong = RunHeadless(std::string(c.command) + " --frames soon", "", run);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.err.rfind("lootrun: --frames", 0), 0u) << wrong.err;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lr::test
