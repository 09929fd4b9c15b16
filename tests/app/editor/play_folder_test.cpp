// Playing from the editor: the game gets a folder of its own holding the editor's text of the
// level beside the rest of its build, and is started without a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/editor/child_process.hpp"
#include "app/editor/play_folder.hpp"
#include "platform/level/level_json.hpp"

namespace lr::editor {
namespace {

namespace fs = std::filesystem;

// Checks the two halves of playing from the editor: preparing a temporary folder with the edited
// level in it, and running a program as a child process. The folder tests write small marker texts
// in place of real levels, so the source of each file in the prepared folder can be told from its
// content. The child process tests use the system's test program, whose exit code shows whether
// its arguments arrived unchanged.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next line reads it.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PlayFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("lootrun-play-folder-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

std::vector<std::string> SceneList(const fs::path& folder) {
    return LevelJson::parse(ReadAll(folder / "build.json"))["scenes"].get<std::vector<std::string>>();
}

TEST_F(PlayFolderTest, TheEditedTextTakesTheLevelsPlaceInItsBuild) {
    WriteAll(dir_ / "build.json", R"({"scenes": ["launcher.json", "game.json"]})");
    WriteAll(dir_ / "launcher.json", "LAUNCHER");
    WriteAll(dir_ / "game.json", "AS SAVED");
    // Copied out of the inner scope because the folder's destructor is what removes it, and that
    // can only be checked once the object is gone.
    std::string played;
    {
        PlayFolder folder;
        std::string error;
        // The text is passed in separately from the path, which is why "AS EDITED" is played while
        // the file on disk still says "AS SAVED".
        ASSERT_TRUE(folder.Prepare((dir_ / "game.json").string(), "AS EDITED", error)) << error;
        played = folder.path();
        EXPECT_EQ(SceneList(played), (std::vector<std::string>{"launcher.json", "game.json"}));
        EXPECT_EQ(ReadAll(fs::path(played) / "launcher.json"), "LAUNCHER");
        EXPECT_EQ(ReadAll(fs::path(played) / "game.json"), "AS EDITED");
    }
    EXPECT_FALSE(fs::exists(played)) << "the folder goes with the play";
    EXPECT_EQ(ReadAll(dir_ / "game.json"), "AS SAVED");
}

TEST_F(PlayFolderTest, ALevelOutsideAnyBuildPlaysAlone) {
    struct Case {
        const char* what;
        const char* build;  // nullptr: no build list
    };
    const Case cases[] = {
        {"no build list", nullptr},
        {"a build list without the level", R"({"scenes": ["other.json"]})"},
        {"a broken build list", "{"},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so the list written by the case before must go first.
        fs::remove(dir_ / "build.json");
        if (c.build != nullptr) {
            WriteAll(dir_ / "build.json", c.build);
        }
        WriteAll(dir_ / "other.json", "OTHER");
        PlayFolder folder;
        std::string error;
        // No file of this name is ever written to the folder, so the text passed in is the only
        // source for the level.
        ASSERT_TRUE(folder.Prepare((dir_ / "solo level.json").string(), "SOLO", error))
            << c.what << ": " << error;
        EXPECT_EQ(SceneList(folder.path()), std::vector<std::string>{"solo level.json"}) << c.what;
        EXPECT_EQ(ReadAll(fs::path(folder.path()) / "solo level.json"), "SOLO") << c.what;
    }
}

TEST(ChildProcess, RunsTheProgramWithItsArgumentsAsGivenAndReportsTheExit) {
    ChildProcess child;
    std::string error;
    // Characters a shell would act on reach the program untouched.
    ASSERT_TRUE(child.Start("/usr/bin/test", {"test", "a; b $(x)", "=", "a; b $(x)"}, error)) << error;
    EXPECT_TRUE(child.running());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_FALSE(child.running());

    ASSERT_TRUE(child.Start("/usr/bin/test", {"test", "1", "-eq", "2"}, error)) << error;
    int code = -1;
    // Ended does not block, so it is polled with a short sleep. The exit code is 1 because 1 does
    // not equal 2.
    while (!child.Ended(code)) {
        ::usleep(1000);
    }
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(child.Ended(code)) << "an end is reported once";

    EXPECT_FALSE(child.Start("/no/such/program", {"program"}, error));
    EXPECT_NE(error.find("/no/such/program"), std::string::npos) << error;
    EXPECT_FALSE(ThisExecutable().empty());
}

}  // namespace
}  // namespace lr::editor
