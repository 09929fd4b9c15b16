// The desktop game under a virtual display with Mesa's software renderer: a screenshot after
// 600 frames of autopilot play shows the level and its HUD; a recorded game replays headless to
// the same standings.
#include <gtest/gtest.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/desktop_process.hpp"

namespace lr::test {
namespace {

namespace fs = std::filesystem;

TEST(Desktop, AutopilotScreenshotShowsTheLevelAndItsHud) {
    if (!HaveVirtualDisplay()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path png = fs::temp_directory_path() / ("lootrun-shot-" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(RunCommand(Xvfb("play --autopilot --mute --frames 600 --screenshot " + png.string())), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<int> colours;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + 3 * i;
        colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
    EXPECT_GT(colours.size(), 40u) << "the picture is nearly flat";
    // The level clock sits at the top centre: bright text over the scene.
    int bright = 0;
    for (int y = 0; y < h / 8; ++y) {
        for (int x = w / 3; x < 2 * w / 3; ++x) {
            const unsigned char* p = pixels + 3 * (y * w + x);
            bright += (p[0] > 230 && p[1] > 230 && p[2] > 230) ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 30) << "nothing drawn where the timer should be";
    stbi_image_free(pixels);
    fs::remove(png);
}

// The distinct colours (4 bits a channel) of a rectangle of a picture.
size_t Colours(const unsigned char* rgb, int w, int x0, int y0, int x1, int y1) {
    std::set<int> colours;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = rgb + 3 * (y * w + x);
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    }
    return colours.size();
}

TEST(Desktop, FullScreenSwitchesBothWaysWithF11AndFromTheCommandLine) {
    if (!HaveVirtualDisplay()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    struct Case {
        const char* args;
        int w;  // the virtual screen is 1280 x 1024, the window 540 x 960
        int h;
    };
    const Case cases[] = {
        {"--press F11@24", 1280, 1024},
        {"--press F11@88", 1280, 1024},       // the last drawn frame is the one that switched
        {"--press F11@24,F11@56", 540, 960},  // back to the window it was
        {"--fullscreen", 1280, 1024},
        {"--fullscreen --press F11@24", 540, 960},  // to the size asked for
        {"--fullscreen --press F11@24,F11@56", 1280, 1024},
    };
    const fs::path png = fs::temp_directory_path() / ("lootrun-fs-" + std::to_string(getpid()) + ".png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(RunCommand(Xvfb("play --autopilot --mute --frames 96 " + std::string(c.args) +
                                  " --screenshot " + png.string())),
                  0);
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Drawn over the whole window: a window that only says it fills the screen leaves the
        // GL drawing into its old size, and the rest of the picture flat.
        EXPECT_GT(Colours(pixels, w, 3 * w / 4, 0, w, h), 8u) << "the right edge is flat";
        EXPECT_GT(Colours(pixels, w, 0, 0, w, h / 16), 8u) << "the top edge is flat";
        stbi_image_free(pixels);
    }
    fs::remove(png);
}

TEST(Desktop, RecordedGameReplaysHeadlessToTheSameStandings) {
    if (!HaveVirtualDisplay()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::temp_directory_path() / ("lootrun-replay-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path rec = dir / "input.jsonl";
    // The autopilot plays the desktop game for the whole level; its input is recorded.
    ASSERT_EQ(RunCommand(Xvfb("play --autopilot --mute --frames 5500 --record " + rec.string())), 0);
    ASSERT_GT(fs::file_size(rec), 0u);
    const fs::path live = dir / "live.json";
    const fs::path replay = dir / "replay.json";
    ASSERT_EQ(RunCommand(std::string(LOOTRUN_EXE) + " sim --json --human autopilot > " + live.string()), 0);
    ASSERT_EQ(RunCommand(std::string(LOOTRUN_EXE) + " sim --json --human replay:" + rec.string() + " > " +
                         replay.string()),
              0);
    EXPECT_EQ(Slurp(live), Slurp(replay));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lr::test
