// The shipped levels round-trip, and the check and author commands behave as the level designer
// needs: summaries or one clear fault, and a level file that is either saved whole or untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/context.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"
#include "run_lootrun.hpp"
#include "support/game_components.hpp"

namespace lr {
namespace {

namespace fs = std::filesystem;

const std::string kLevels = std::string(LOOTRUN_SOURCE_DIR) + "/levels";

using testing_support::ReadAll;
using testing_support::RunLootrun;
using testing_support::RunResult;
using testing_support::WriteAll;

size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class LevelCommands : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        scratch_ =
            fs::temp_directory_path() / ("lootrun-level-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        fs::create_directories(scratch_ / "out");
        level_ = scratch_ / "game.json";
        fs::copy_file(fs::path(kLevels) / "game.json", level_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    // Nothing but the level itself may be left in its folder (no temporary files).
    void ExpectFolderClean() const {
        for (const auto& entry : fs::directory_iterator(scratch_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "game.json" || name == "out") << "left behind: " << name;
        }
    }

    fs::path scratch_;
    fs::path level_;
};

TEST_F(LevelCommands, EveryShippedSceneRoundTripsByteForByte) {
    FileSceneSource source;
    std::string error;
    ASSERT_TRUE(source.Open(kLevels + "/build.json", error)) << error;
    ASSERT_GE(source.SceneCount(), 2u);
    for (const std::string& path : source.scenePaths()) {
        const std::string original = ReadAll(path);
        Context ctx;
        ASSERT_TRUE(LoadLevelText(ctx, original, path, error, LevelLoadOptions{.editMode = true})) << error;
        std::string saved;
        ASSERT_TRUE(SaveLevelText(ctx, saved, error)) << error;
        EXPECT_EQ(saved, original) << path << " changes when loaded and saved";
        // And the saved text loads once more to the same text.
        Context again;
        ASSERT_TRUE(LoadLevelText(again, saved, path, error, LevelLoadOptions{.editMode = true})) << error;
        std::string resaved;
        ASSERT_TRUE(SaveLevelText(again, resaved, error)) << error;
        EXPECT_EQ(resaved, saved) << path;
    }
}

TEST_F(LevelCommands, ShippedScenesLoadForPlay) {
    FileSceneSource source;
    std::string error;
    ASSERT_TRUE(source.Open(kLevels + "/build.json", error)) << error;
    for (const std::string& path : source.scenePaths()) {
        Context ctx;
        EXPECT_TRUE(LoadLevelFile(ctx, path, error)) << error;
    }
}

TEST_F(LevelCommands, CheckSummarisesEveryGoodFile) {
    std::vector<std::string> args = {"check"};
    for (const auto& entry : fs::directory_iterator(kLevels)) {
        if (entry.path().extension() == ".json") {
            args.push_back(entry.path().string());
        }
    }
    const RunResult r = RunLootrun(args, scratch_ / "out");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out), args.size() - 1) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("game.json: "), std::string::npos);
    EXPECT_NE(r.out.find(" objects, "), std::string::npos);
    EXPECT_NE(r.out.find("build list of"), std::string::npos);
}

TEST_F(LevelCommands, CheckRejectsABrokenCopyWithOneLineAndWritesNothing) {
    LevelJson doc = LevelJson::parse(ReadAll(level_));
    size_t city = 0;
    while (doc["objects"][city]["name"] != "City") {
        ++city;
    }
    doc["objects"][city]["components"]["CityPlanner"]["rows"] = 0;
    const std::string broken = doc.dump(1);
    WriteAll(level_, broken);
    const auto before = fs::last_write_time(level_);

    const RunResult r = RunLootrun({"check", level_.string()}, scratch_ / "out");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_EQ(
        r.err.rfind(level_.string() + ": /objects/" + std::to_string(city) + "/components/CityPlanner/rows: ",
                    0),
        0u)
        << r.err;
    EXPECT_NE(r.err.find("outside the range 1 to 300"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(level_), broken);
    EXPECT_EQ(fs::last_write_time(level_), before);
    ExpectFolderClean();
}

struct FailingAuthorCase {
    const char* what;
    std::vector<std::string> args;  // after "author LEVEL"
    int code;
    const char* fault;
};

TEST_F(LevelCommands, FailingAuthorCommandsLeaveTheLevelAsItWas) {
    const FailingAuthorCase cases[] = {
        {"no such object", {"Nowhere", "UpdateCity"}, 2, "no object at the path"},
        {"path that climbs out", {"../../etc/passwd", "UpdateCity"}, 2, "no object at the path"},
        {"unknown command", {"City", "Explode"}, 1, "no component with the command Explode"},
        {"count outside the editor's range",
         {"City", "set", "CityPlanner.rows", "301"},
         1,
         "outside the range"},
        {"unknown field", {"City", "set", "CityPlanner.rowz", "3"}, 1, "unknown field \"rowz\""},
        {"unknown component", {"City", "set", "Nothing.rows", "3"}, 1, "no component Nothing"},
        {"wrong type", {"City", "set", "CityPlanner.rows", "many"}, 1, "wrong type"},
        {"missing template", {"City", "set", "CityPlanner.blockTemplate", "Gone"}, 1, "missing template"},
        {"set without a value", {"City", "set", "CityPlanner.rows"}, 1, "COMPONENT.FIELD VALUE"},
    };
    const std::string original = ReadAll(level_);
    for (const FailingAuthorCase& c : cases) {
        std::vector<std::string> args = {"author", level_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunLootrun(args, scratch_ / "out");
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(ReadAll(level_), original) << c.what << " changed the level";
    }
    ExpectFolderClean();
}

TEST_F(LevelCommands, AGenerationThatFailsSavesNothing) {
    // A block template without a CityBlock cannot be generated.
    RunResult r = RunLootrun({"author", level_.string(), "City", "set", "CityPlanner.blockTemplate", "Tile"},
                             scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string afterSet = ReadAll(level_);
    r = RunLootrun({"author", level_.string(), "City", "UpdateCity"}, scratch_ / "out");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("UpdateCity on \"City\" failed"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(level_), afterSet);
    ExpectFolderClean();
}

TEST_F(LevelCommands, ChangingACountRegeneratesAndSaves) {
    // The planner's counts as shipped.
    int columns = 0;
    int blockRows = 0;
    int blockCols = 0;
    {
        const LevelJson doc = LevelJson::parse(ReadAll(level_));
        for (const LevelJson& obj : doc["objects"]) {
            if (obj.value("name", "") == "City") {
                const LevelJson& planner = obj["components"]["CityPlanner"];
                columns = planner["columns"].get<int>();
                blockRows = planner["blockRows"].get<int>();
                blockCols = planner["blockCols"].get<int>();
            }
        }
    }
    ASSERT_GT(columns, 0);
    const RunResult r =
        RunLootrun({"author", level_.string(), "City", "set", "CityPlanner.rows", "1"}, scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
    Context ctx;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(ctx, level_.string(), error, LevelLoadOptions{.editMode = true})) << error;
    GameObject* city = ctx.scene().FindByPath("City");
    ASSERT_NE(city, nullptr);
    // One row of blocks, each block regenerated in full, none left from row 1.
    EXPECT_EQ(city->transform().childCount(), static_cast<size_t>(columns));
    const std::string lastTile = "City/BLOCK, r: 0, c: " + std::to_string(columns - 1) +
                                 "/TILE, r: " + std::to_string(blockRows - 1) +
                                 ", c: " + std::to_string(blockCols - 1);
    EXPECT_NE(ctx.scene().FindByPath(lastTile), nullptr) << lastTile;
    EXPECT_EQ(ctx.scene().FindByPath("City/BLOCK, r: 1, c: 0"), nullptr);
    ExpectFolderClean();
}

TEST_F(LevelCommands, JsonListsAndNegativeNumbersReachTheField) {
    // A JSON list is one value (not split at its commas), and a negative number follows "--".
    RunResult r = RunLootrun({"author", level_.string(), "City", "set", "CityPlanner.gridObjects",
                              "[\"City/BLOCK, r: 0, c: 0\", \"City/BLOCK, r: 0, c: 1\"]"},
                             scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    const LevelJson doc = LevelJson::parse(ReadAll(level_));
    for (const LevelJson& obj : doc["objects"]) {
        if (obj.value("name", "") == "City") {
            EXPECT_EQ(obj["components"]["CityPlanner"]["gridObjects"].size(), 2u);
        }
    }
    const std::string before = ReadAll(level_);
    r = RunLootrun({"author", level_.string(), "City", "set", "--", "CityPlanner.blockRows", "-3"},
                   scratch_ / "out");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("-3 is outside the range 1 to 300"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(level_), before);
}

TEST_F(LevelCommands, CommandsRunOnTheComponentThatOffersThem) {
    // UpdateLayer exists on the planner; the block's tiles go to the planner's layer.
    RunResult r = RunLootrun({"author", level_.string(), "City", "set", "CityPlanner.layerName", "Crowd_1"},
                             scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunLootrun({"author", level_.string(), "City", "UpdateLayer"}, scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    Context ctx;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(ctx, level_.string(), error, LevelLoadOptions{.editMode = true})) << error;
    GameObject* tile = ctx.scene().FindByPath("City/BLOCK, r: 1, c: 1/TILE, r: 0, c: 0");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(ctx.layers().NameOf(tile->layer()), "Crowd_1");
}

TEST_F(LevelCommands, EveryCommandHasHelp) {
    for (const char* command : {"check", "author"}) {
        const RunResult r = RunLootrun({command, "--help"}, scratch_ / "out");
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << command << ": " << r.out;
    }
    const RunResult r = RunLootrun({"author", "--help"}, scratch_ / "out");
    EXPECT_NE(r.out.find("CityPlanner.UpdateCity"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lr
