// lootrun watch in a window of a virtual display: its picture shows the level, the HUD and the
// watch's own controls; the match it plays ends with sim's standings; and its failures are one line
// each, found before a window is needed where they can be.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "e2e/desktop_process.hpp"

namespace lr::test {
namespace {

namespace fs = std::filesystem;

fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("lootrun-watch-" + std::to_string(getpid()) + "-" + name);
}

TEST(DesktopWatch, TheWindowShowsTheLevelTheHudAndTheTimeline) {
    if (!HaveVirtualDisplay()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path png = TempFile("shot.png");
    ASSERT_EQ(RunCommand(Xvfb("watch --seed 5 --frames 600 --screenshot " + png.string())), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 960);
    const auto at = [&](int x, int y) { return pixels + 3 * (y * w + x); };
    // The game fills the left column above the controls: a varied picture of the city.
    std::set<int> colours;
    for (int y = 0; y < h - 100; ++y) {
        for (int x = 0; x < 560; ++x) {
            const unsigned char* p = at(x, y);
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    }
    EXPECT_GT(colours.size(), 40u) << "the picture is nearly flat";
    // The HUD's level clock at the top of the game column: bright text.
    int bright = 0;
    for (int y = 0; y < h / 10; ++y) {
        for (int x = 180; x < 380; ++x) {
            const unsigned char* p = at(x, y);
            bright += (p[0] > 230 && p[1] > 230 && p[2] > 230) ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 30) << "nothing drawn where the timer should be";
    // The timeline along the bottom: the white playhead a ninth of the way along (frame 600 of a
    // match of about 5700 frames), and marks of the leaders' colours on the bar.
    int playhead = 0;
    int marks = 0;
    for (int y = h - 60; y < h - 20; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = at(x, y);
            const bool white = p[0] > 240 && p[1] > 240 && p[2] > 240;
            playhead += white && x > w / 20 && x < w / 5 ? 1 : 0;
            const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            marks += spread > 90 ? 1 : 0;
        }
    }
    EXPECT_GT(playhead, 20) << "no playhead near frame 600";
    EXPECT_GT(marks, 100) << "no event marks on the timeline";
    stbi_image_free(pixels);
    fs::remove(png);
}

TEST(DesktopWatch, TheWatchedMatchEndsWithSimsStandings) {
    if (!HaveVirtualDisplay()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path watched = TempFile("watched.json");
    const fs::path simmed = TempFile("sim.json");
    // A narrow window (no leaders panel), drawn all the way to the result screen.
    ASSERT_EQ(RunCommand(Xvfb("watch --seed 5 --frames 6000 --print-standings --width 480 --height 640 > " +
                              watched.string())),
              0);
    ASSERT_EQ(RunCommand(std::string(LOOTRUN_EXE) + " sim --seed 5 --json > " + simmed.string()), 0);
    const std::string sim = Slurp(simmed);
    ASSERT_NE(sim.find("\"standings\""), std::string::npos);
    EXPECT_EQ(Slurp(watched), sim);
    fs::remove(watched);
    fs::remove(simmed);
}

TEST(DesktopWatch, EachFailureIsOneLineAndAFailingExit) {
    const struct {
        const char* args;
        const char* says;  // a piece of the one line
    } cases[] = {
        {"watch --frames 5", "no display"},
        // The recording and the levels are read before the window, so they are what is reported.
        {"watch --level-dir /nonexistent/levels", "/nonexistent/levels: no such level directory"},
        {"watch --human replay:/nonexistent/input.jsonl", "/nonexistent/input.jsonl"},
        {"watch --human robot", "--human must be autopilot, idle or replay:FILE"},
        {"watch --screenshot shot.png", "--screenshot needs --frames N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = RunHeadless(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("lootrun watch: ", 0), 0u) << r.err;
    }
}

TEST(DesktopWatch, HelpListsEveryOptionAndTheControls) {
    const CliRun r = RunHeadless("watch --help");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* option : {"--seed", "--human", "--level-dir", "--set", "--at", "--follow", "--overview",
                               "--paused", "--speed", "--print-standings", "--frames", "--screenshot",
                               "--width", "--height", "--fullscreen", "--quit-after"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    for (const char* control :
         {"Space", "timeline", "Number", "scoreboard row", "whole city", "lootrun sim"}) {
        EXPECT_NE(r.out.find(control), std::string::npos) << control;
    }
}

}  // namespace
}  // namespace lr::test
