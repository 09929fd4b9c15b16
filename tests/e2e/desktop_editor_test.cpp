// The level editor's window under a virtual display with Mesa's software renderer: the shipped
// level drawn with its selection outlined beside the hierarchy and the inspector, and play from the
// editor running the level and coming back with the level file untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the real editor executable through the shell and judges it by its exit code, its printed
// output and the pixels of its screenshot. The fixture gives each test its own folder with copies
// of the levels, and keeps the text of game.json so that a test can prove the editor left it
// alone. Without xvfb-run the tests are skipped.
bool HaveVirtualDisplay() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Gives the command's exit code, or -1 when it did not exit normally, so a crash by signal never
// compares equal to 0.
int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As for the game's windowed runs, the display libraries keep memory to the end of the process.
std::string Xvfb(const std::string& env, const std::string& args) {
    // `env` takes VAR=VALUE words and must stand before the executable, where the env command
    // still reads assignments. `args` comes last, so a caller can end it with shell redirections.
    return "xvfb-run -a -s '-screen 0 1600x1200x24' env LIBGL_ALWAYS_SOFTWARE=1 "
           "ASAN_OPTIONS=detect_leaks=0 " +
           env + " " + std::string(LOOTRUN_EXE) + " " + args;
}

// A file that cannot be opened gives an empty string rather than an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DesktopEditor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveVirtualDisplay()) {
            GTEST_SKIP() << "xvfb-run is not installed";
        }
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("lootrun-editor-e2e-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tmp");
        for (const char* name : {"build.json", "launcher.json", "game.json"}) {
            fs::copy_file(fs::path(LOOTRUN_SOURCE_DIR) / "levels" / name, dir_ / name);
        }
        original_ = Slurp(dir_ / "game.json");
    }
    // gtest calls this after a skipped SetUp too; dir_ is then still empty and remove_all finds
    // nothing to delete.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string original_;
};

// A pixel rectangle whose x1 and y1 lie just outside it, as the loops below stop before them.
struct Region {
    int x0, y0, x1, y1;
};

TEST_F(DesktopEditor, TheScreenshotShowsTheLevelTheSelectionAndTheInspector) {
    const fs::path png = dir_ / "editor.png";
    ASSERT_EQ(RunCommand(Xvfb("", "edit " + (dir_ / "game.json").string() + " --frames 60 --screenshot " +
                                      png.string() + " >" + (dir_ / "out").string() + " 2>&1")),
              0)
        << Slurp(dir_ / "out");
    int w = 0;
    int h = 0;
    int n = 0;
    // Asking for 3 channels makes every pixel three bytes whatever the file holds, which the 3 *
    // (y * w + x) offsets rely on.
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    const auto count = [&](const Region& r, auto&& test) {
        int hits = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const unsigned char* p = pixels + 3 * (y * w + x);
                hits += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return hits;
    };
    // The panels take the sides; the level is drawn between them.
    const Region hierarchy{0, 40, 260, 760};
    const Region view{300, 40, 880, 760};
    const Region inspector{910, 40, 1280, 760};
    std::set<int> colours;
    for (int y = view.y0; y < view.y1; ++y) {
        for (int x = view.x0; x < view.x1; ++x) {
            const unsigned char* p = pixels + 3 * (y * w + x);
            // Keeps the top 4 bits of each channel, so slight shading does not count as a new
            // colour: (200, 100, 50) becomes 12, 6, 3, packed as 3171.
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    }
    EXPECT_GT(colours.size(), 40u) << "the level is not drawn";
    // Counts strongly orange pixels: (255, 170, 40) passes, while white fails on its green and
    // blue.
    const int outline =
        count(view, [](int r, int g, int b) { return r > 230 && g > 140 && g < 200 && b < 80; });
    EXPECT_GT(outline, 100) << "no selection outline";
    const auto text = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(count(hierarchy, text), 1000) << "the hierarchy shows no names";
    EXPECT_GT(count(inspector, text), 1000) << "the inspector shows no fields";
    stbi_image_free(pixels);
    EXPECT_EQ(Slurp(dir_ / "game.json"), original_) << "looking changes nothing";
}

TEST_F(DesktopEditor, PlayRunsTheLevelAsEditedAndComesBackWithTheFileUntouched) {
    // Points the child's temporary files at an empty folder of this test, so that anything left
    // there at the end came from this run.
    const std::string tmp = "TMPDIR=" + (dir_ / "tmp").string();
    ASSERT_EQ(RunCommand(Xvfb(tmp, "edit " + (dir_ / "game.json").string() + " --frames 30 --play >" +
                                       (dir_ / "out").string() + " 2>&1")),
              0)
        << Slurp(dir_ / "out");
    // Both output streams went to this file, so the messages are found whichever one the editor
    // wrote them to.
    const std::string out = Slurp(dir_ / "out");
    EXPECT_NE(out.find("Playing the level as edited"), std::string::npos) << out;
    EXPECT_NE(out.find("The game closed; the level is as you left it"), std::string::npos) << out;
    EXPECT_EQ(Slurp(dir_ / "game.json"), original_);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the play folder is left behind";
}

}  // namespace
