// The shipped levels round-trip, and the check and author commands behave as the level designer
// needs: summaries or one clear fault, and a level file that is either saved whole or untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "city/city_block.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"
#include "run_lootrun.hpp"
#include "support/game_components.hpp"

namespace lr {
namespace {

namespace fs = std::filesystem;

// Runs the lootrun program on copies of the shipped levels and checks its exit code, its two
// output streams and the files it leaves behind. The fixture gives each test a scratch folder
// holding game.json and a folder "out" for everything that is not the level. Tests of the author
// command compare the level's text before and after, so that a failed command can be shown to have
// written nothing. Where the content matters more than the text, the saved file is loaded in this
// process and its objects are inspected.
const std::string kLevels = std::string(LOOTRUN_SOURCE_DIR) + "/levels";

using testing_support::ReadAll;
using testing_support::RunLootrun;
using testing_support::RunResult;
using testing_support::WriteAll;

// Counts direct entries of whatever kind, links included, without going into subfolders.
size_t FilesIn(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Counts line ends, so a last line without one is left out: "a\nb" gives 1. A check for one line
// therefore also demands that the message ends with a newline.
size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each test works on its own copy of the game level, so authoring commands cannot change the
// shipped one and tests do not depend on each other.
class LevelCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed by the tests that load a level in this process; the lootrun program runs as a
        // process of its own.
        RegisterGameComponents();
        scratch_ =
            fs::temp_directory_path() / ("lootrun-level-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        // Creates the scratch folder along with "out", so it has to come before the level is
        // copied in.
        fs::create_directories(scratch_ / "out");
        level_ = scratch_ / "game.json";
        fs::copy_file(fs::path(kLevels) / "game.json", level_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    // Nothing but the level itself may be left in its folder (no temporary files).
    void ExpectFolderClean() const {
        // Looks at the top folder only. Tests that add a "levels" folder beside the level cannot
        // use this check, since that name would count as left behind.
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
        // The text is read once and serves both as the input and as the expected output, so any
        // change in key order, spacing or number format shows up.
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
        // Uses the default load options, unlike the round trip above, which asks for edit mode.
        EXPECT_TRUE(LoadLevelFile(ctx, path, error)) << error;
    }
}

TEST_F(LevelCommands, CheckSummarisesEveryGoodFile) {
    std::vector<std::string> args = {"check"};
    // Takes whatever JSON files the folder holds, the build list among them, so a new level is
    // covered without a change here.
    for (const auto& entry : fs::directory_iterator(kLevels)) {
        if (entry.path().extension() == ".json") {
            args.push_back(entry.path().string());
        }
    }
    const RunResult r = RunLootrun(args, scratch_ / "out");
    EXPECT_EQ(r.code, 0) << r.err;
    // One line of summary per file; the 1 taken off is for the word "check" itself.
    EXPECT_EQ(Lines(r.out), args.size() - 1) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("game.json: "), std::string::npos);
    EXPECT_NE(r.out.find(" objects, "), std::string::npos);
    EXPECT_NE(r.out.find("build list of"), std::string::npos);
}

TEST_F(LevelCommands, CheckRejectsABrokenCopyWithOneLineAndWritesNothing) {
    LevelJson doc = LevelJson::parse(ReadAll(level_));
    // The index is needed because the message names the object by its place in the list. The
    // search relies on the shipped level having an object called "City".
    size_t city = 0;
    while (doc["objects"][city]["name"] != "City") {
        ++city;
    }
    // 0 is just below the smallest count allowed, 1.
    doc["objects"][city]["components"]["CityPlanner"]["rows"] = 0;
    const std::string broken = doc.dump(1);
    WriteAll(level_, broken);
    // The time of the last write is compared as well, since writing the same bytes back would not
    // show in the text.
    const auto before = fs::last_write_time(level_);

    const RunResult r = RunLootrun({"check", level_.string()}, scratch_ / "out");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    // rfind with position 0 gives 0 only if the text starts with the prefix, so nothing may come
    // before the file name.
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

// The shipped game level with one change made to its JSON.
using LevelEdit = void (*)(LevelJson& doc);

// Returns a reference into the document, so that an edit through it changes the document itself;
// it must not be kept once the list of objects changes size. The first object with the name is
// taken, and a missing one throws, which fails the test at once.
LevelJson& ObjectNamed(LevelJson& doc, const std::string& name) {
    for (LevelJson& obj : doc["objects"]) {
        if (obj.value("name", "") == name) {
            return obj;
        }
    }
    throw std::runtime_error("no object " + name);
}

LevelJson& Manager(LevelJson& doc) {
    return ObjectNamed(doc, "LootrunManager")["components"]["LootrunManager"];
}

// The edit is a plain function pointer, which the lambdas in the table can convert to because they
// capture nothing.
struct UnplayableCase {
    const char* what;
    LevelEdit edit;
    const char* at;  // the JSON path the message names, below the manager's object
    const char* fault;
};

const UnplayableCase kUnplayable[] = {
    {"no pit anchor", [](LevelJson& d) { Manager(d)["pitAnchors"] = LevelJson::array(); },
     "/components/LootrunManager/pitAnchors", "no pit anchor, so no prop could be delivered"},
    {"an empty pit anchor", [](LevelJson& d) { Manager(d)["pitAnchors"][2] = nullptr; },
     "/components/LootrunManager/pitAnchors/2", "the pit anchor is empty"},
    {"no start positions", [](LevelJson& d) { Manager(d)["startPositions"] = nullptr; },
     "/components/LootrunManager/startPositions", "no start positions"},
    {"a start grid without markers",
     [](LevelJson& d) {
         // The edit is made on another object, but the fault is expected at the manager's field
         // that refers to it, since that is where the match looks for its markers.
         ObjectNamed(d, "StartPositions")["components"]["GridPlacer"]["gridObjects"] = LevelJson::array();
     },
     "/components/LootrunManager/startPositions", "holds no markers"},
    {"no human leader", [](LevelJson& d) { Manager(d)["leaders"] = LevelJson::array(); },
     "/components/LootrunManager/leaders", "no human leader"},
};

// A game scene that loads but could not be played is refused by check, alone or through the
// build list, and by the headless match, each with the same one line.
TEST_F(LevelCommands, UnplayableGameScenesAreRefused) {
    const std::string shipped = ReadAll(level_);
    const fs::path dir = scratch_ / "levels";
    // A complete build is set up because two of the three commands start from the build list or
    // the folder and not from the game scene.
    fs::create_directories(dir);
    fs::copy_file(fs::path(kLevels) / "build.json", dir / "build.json");
    fs::copy_file(fs::path(kLevels) / "launcher.json", dir / "launcher.json");
    for (const UnplayableCase& c : kUnplayable) {
        // Parsed afresh from the shipped text, so each case has only its own edit in it.
        LevelJson doc = LevelJson::parse(shipped);
        size_t manager = 0;
        while (doc["objects"][manager]["name"] != "LootrunManager") {
            ++manager;
        }
        c.edit(doc);
        WriteAll(dir / "game.json", doc.dump(1));
        const std::string expected =
            (dir / "game.json").string() + ": /objects/" + std::to_string(manager) + c.at + ": ";
        // The same scene is reached in three ways: as a file, through the build list, and by the
        // headless match that would have to play it.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check", (dir / "game.json").string()},
              std::vector<std::string>{"check", (dir / "build.json").string()},
              std::vector<std::string>{"sim", "--level-dir", dir.string()}}) {
            const RunResult r = RunLootrun(args, scratch_ / "out");
            EXPECT_EQ(r.code, 2) << c.what << ", " << args[0] << ": " << r.err;
            EXPECT_EQ(Lines(r.err), 1u) << c.what << ", " << args[0] << ": " << r.err;
            // Searched for anywhere in the line, because sim puts its own name in front of the
            // path while check starts with the path.
            EXPECT_NE(r.err.find(expected), std::string::npos) << c.what << ", " << args[0] << ": " << r.err;
            EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.what << ", " << args[0] << ": " << r.err;
            EXPECT_EQ(r.out, "") << c.what << ", " << args[0];
        }
    }
}

// A build list is checked as the game boots it: every scene it names, each for its place.
TEST_F(LevelCommands, CheckingTheBuildListChecksEverySceneItNames) {
    const fs::path dir = scratch_ / "levels";
    fs::create_directories(dir);
    fs::copy_file(fs::path(kLevels) / "launcher.json", dir / "launcher.json");
    fs::copy_file(level_, dir / "game.json");
    WriteAll(dir / "broken.json", "{\"format\": \"lootrun-level\", \"version\": 1,\n \"objects\": [}\n");
    struct Case {
        const char* what;
        const char* scenes;
        int code;
        std::string message;  // stdout on success, stderr otherwise
    };
    const std::string build = (dir / "build.json").string();
    // Position in the list decides what a scene must hold: the first needs the launcher, the
    // second the match manager. The shipped pair therefore fails when swapped, and a launcher
    // named twice passes in the first place and fails in the second. Faults inside a scene name
    // that scene's file; a list that is too short is a fault of the build list itself.
    const Case cases[] = {
        {"the shipped pair", R"(["launcher.json", "game.json"])", 0,
         build + ": build list of 2 scenes, each checked\n"},
        {"a broken scene", R"(["launcher.json", "broken.json"])", 2,
         (dir / "broken.json").string() +
             ": line 2, column 14: not JSON: expected a value or ']', found '}'\n"},
        {"the game scene first", R"(["game.json", "launcher.json"])", 2,
         (dir / "game.json").string() +
             ": /objects: the launcher scene holds no GameLauncher, so the game scene would never load\n"},
        {"two launchers", R"(["launcher.json", "launcher.json"])", 2,
         (dir / "launcher.json").string() +
             ": /objects: the game scene holds no LootrunManager, so no match can start\n"},
        {"a single scene", R"(["launcher.json"])", 2,
         build + ": /scenes: the scene list needs the launcher scene (position 0) and the game scene "
                 "(position 1)\n"},
        {"a missing scene", R"(["launcher.json", "gone.json"])", 2,
         (dir / "gone.json").string() + ": cannot read: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        WriteAll(dir / "build.json", std::string("{\"scenes\": ") + c.scenes + "}");
        const RunResult r = RunLootrun({"check", build}, scratch_ / "out");
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        // Success is reported on standard output and a fault on standard error, so the exit code
        // expected decides which stream is compared.
        EXPECT_EQ(c.code == 0 ? r.out : r.err, c.message) << c.what;
    }
    // Counts read as words do.
    const RunResult r = RunLootrun({"check", (dir / "launcher.json").string()}, scratch_ / "out");
    // The launcher scene has exactly one object and one component, which tests the singular, and
    // no templates, which tests the plural for zero.
    EXPECT_EQ(r.out, (dir / "launcher.json").string() + ": 1 object, 1 component, 0 templates\n");
}

// Nesting too deep for the parser is refused before parsing in every file a load reads: a scene,
// the build list, and a replay, through check and sim alike.
TEST_F(LevelCommands, DeepNestingIsRefusedInEveryFileALoadReads) {
    const fs::path dir = scratch_ / "levels";
    fs::create_directories(dir);
    fs::copy_file(fs::path(kLevels) / "launcher.json", dir / "launcher.json");
    fs::copy_file(level_, dir / "game.json");
    constexpr size_t kDeep = 1'000'000;
    // The brackets are balanced, so apart from its depth the text is well-formed and only the
    // depth can be the reason for the refusal.
    const std::string deep = std::string(kDeep, '[') + std::string(kDeep, ']');
    const std::string build = (dir / "build.json").string();
    WriteAll(dir / "build.json", "{\"scenes\": " + deep + ", \"more\": 1}");
    const fs::path scene = scratch_ / "deep.json";
    WriteAll(scene, "{\"a\": " + deep + ", \"b\": 1}");
    const fs::path replay = scratch_ / "deep.rec";
    // A replay line is short, so a deep one is refused by its depth before its length.
    WriteAll(replay, "{\"frame\": 1, \"pressed\": true}\n{\"frame\": 2, \"h\": " + std::string(100, '[') +
                         std::string(100, ']') + "}\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The enclosing object is level 1, so the 64th bracket opens level 65. Six characters come
    // before the first bracket, which puts the 64th at column 70.
    const std::string deepScene = scene.string() + ": line 1, column 70: nesting deeper than 64 levels";
    // Counted as for the scene, but the longer key puts 11 characters before the first bracket, so
    // the 64th is at column 75.
    const std::string deepBuild = build + ": line 1, column 75: nesting deeper than 64 levels";
    // An input frame is a flat object, so one level is all it may use and the very first bracket,
    // at column 19, is already too deep.
    const std::string deepReplay =
        replay.string() + ":2: column 19: not an input frame: nesting deeper than 1 level";
    std::vector<Case> cases = {
        {{"check", scene.string()}, deepScene},
        {{"author", scene.string(), "City", "UpdateCity"}, deepScene},
        {{"check", build}, deepBuild},
        {{"sim", "--level-dir", dir.string()}, "lootrun sim: " + deepBuild},
        {{"sim", "--human", "replay:" + replay.string()}, "lootrun sim: " + deepReplay},
    };
    // Asking for help shows whether this build has the command at all: the exit code is 0 only if
    // it does.
    if (RunLootrun({"play", "--help"}, scratch_ / "out").code == 0) {  // desktop builds only
        // The level is read before any window opens, so these need no display.
        cases.push_back({{"play", "--level-dir", dir.string()}, "lootrun play: " + deepBuild});
        cases.push_back({{"watch", "--level-dir", dir.string()}, "lootrun watch: " + deepBuild});
        cases.push_back({{"watch", "--human", "replay:" + replay.string()}, "lootrun watch: " + deepReplay});
    }
    for (const Case& c : cases) {
        const RunResult r = RunLootrun(c.args, scratch_ / "out");
        EXPECT_EQ(r.code, 2) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.err, c.message + "\n") << c.args[0];
    }
}

struct FailingAuthorCase {
    const char* what;
    std::vector<std::string> args;  // after "author LEVEL"
    int code;
    const char* fault;
};

TEST_F(LevelCommands, FailingAuthorCommandsLeaveTheLevelAsItWas) {
    // An object that cannot be found exits with 2, while a command, field or value that does not
    // suit the object exits with 1. The count 301 is one past the limit. The nested value has
    // 40,000 characters, far fewer than the deep files above, because Linux limits the length of a
    // single argument.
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
        {"a component that does not offer the command",
         {"City", "--component", "GridPlacer", "UpdateCity"},
         1,
         "\"City\" has no component GridPlacer with the command UpdateCity (it offers: "
         "CityPlanner.UpdateCity, "
         "CityPlanner.UpdateLayer)"},
        {"a deeply nested value",
         {"City", "set", "CityPlanner.gridObjects", std::string(20000, '[') + std::string(20000, ']')},
         1,
         "CityPlanner.gridObjects: the value nests deeper than 64 levels"},
    };
    const std::string original = ReadAll(level_);
    for (const FailingAuthorCase& c : cases) {
        std::vector<std::string> args = {"author", level_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunLootrun(args, scratch_ / "out");
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.what << ": " << r.err;
        // Compared after each case and not just at the end, so the message can name the case that
        // wrote to the file.
        EXPECT_EQ(ReadAll(level_), original) << c.what << " changed the level";
    }
    ExpectFolderClean();
}

TEST_F(LevelCommands, AGenerationThatFailsSavesNothing) {
    // A block template without a CityBlock cannot be generated.
    RunResult r = RunLootrun({"author", level_.string(), "City", "set", "CityPlanner.blockTemplate", "Tile"},
                             scratch_ / "out");
    // Setting the field succeeds, because a template called "Tile" exists; the trouble only comes
    // up when the city is generated from it.
    ASSERT_EQ(r.code, 0) << r.err;
    // The set command has already changed the file, so the failed generation is measured against
    // this text and not against the shipped one.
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
        // Read from the file before the command changes it, so the test still holds when the
        // shipped counts are changed.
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
    // Still 0 if no "City" was found; the name of the last block below is made from columns - 1.
    ASSERT_GT(columns, 0);
    // One row keeps none of the pits of the third: asked to go ahead, it says so and saves.
    const RunResult r = RunLootrun(
        {"author", "--force", level_.string(), "City", "set", "CityPlanner.rows", "1"}, scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
    // Two pits are in the row with index 2, and one anchor points into each, so four losses are
    // listed.
    EXPECT_EQ(Lines(r.err), 4u) << r.err;
    Context ctx;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(ctx, level_.string(), error, LevelLoadOptions{.editMode = true})) << error;
    GameObject* city = ctx.scene().FindByPath("City");
    ASSERT_NE(city, nullptr);
    // One row of blocks, each block regenerated in full, none left from row 1.
    EXPECT_EQ(city->transform().childCount(), static_cast<size_t>(columns));
    // Names count from 0, so with 3 columns the last block is "r: 0, c: 2". The last tile of the
    // last block exists only if generation ran through to its end.
    const std::string lastTile = "City/BLOCK, r: 0, c: " + std::to_string(columns - 1) +
                                 "/TILE, r: " + std::to_string(blockRows - 1) +
                                 ", c: " + std::to_string(blockCols - 1);
    EXPECT_NE(ctx.scene().FindByPath(lastTile), nullptr) << lastTile;
    EXPECT_EQ(ctx.scene().FindByPath("City/BLOCK, r: 1, c: 0"), nullptr);
    ExpectFolderClean();
}

// The pit blocks of the shipped level and the manager's anchors in them.
const char* const kPitBlocks[] = {"r: 0, c: 0", "r: 0, c: 2", "r: 2, c: 0", "r: 2, c: 2"};

// Regenerating the city keeps what the author set on it: each block's pit flag by its row and
// column, and the references into the city (the pit anchors) re-pointed at the new objects of
// the same path. The level still plays.
TEST_F(LevelCommands, RegeneratingTheCityKeepsItsPitsAndAnchors) {
    const RunResult r = RunLootrun({"author", level_.string(), "City", "UpdateCity"}, scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    // Silence here means that nothing was reported as lost.
    EXPECT_EQ(r.err, "");
    Context ctx;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(ctx, level_.string(), error, LevelLoadOptions{.editMode = true})) << error;
    size_t pits = 0;
    ctx.scene().ForEachObject([&pits](GameObject& obj) {
        const CityBlock* block = obj.GetComponent<CityBlock>();
        // The tests run from left to right, so objects without a CityBlock are passed over before
        // the block is read. A pit counts only if the flag is set and the pit object itself is
        // active.
        pits += block != nullptr && block->isPit && block->pit->activeSelf() ? 1 : 0;
    });
    EXPECT_EQ(pits, std::size(kPitBlocks));
    const LootrunManager* manager = ctx.scene().FindByPath("LootrunManager")->GetComponent<LootrunManager>();
    // Has to hold before the loop, which indexes the anchors by the list of pit blocks.
    ASSERT_EQ(manager->pitAnchors.size(), std::size(kPitBlocks));
    for (size_t i = 0; i < std::size(kPitBlocks); ++i) {
        ASSERT_TRUE(manager->pitAnchors[i]) << i;
        // Anchors must keep their order as well as their targets: entry 1, for instance, must lead
        // to "City/BLOCK, r: 0, c: 2/Pit/Anchor".
        EXPECT_EQ(manager->pitAnchors[i]->gameObject().Path(),
                  std::string("City/BLOCK, ") + kPitBlocks[i] + "/Pit/Anchor");
    }
    const RunResult check = RunLootrun({"check", level_.string()}, scratch_ / "out");
    EXPECT_EQ(check.code, 0) << check.err;
    ExpectFolderClean();
}

// The recipe levels/README.md gives for the default level, run as written from a copy of the
// shipped level, makes that level again byte for byte: the commands do what the guide says.
TEST_F(LevelCommands, TheLevelGuidesRecipeMakesTheShippedLevel) {
    const std::string guide = ReadAll(fs::path(kLevels) / "README.md");
    // The recipe is found by this phrase and then by the first shell block after it, so rewording
    // the guide or putting another block in between means a change here.
    size_t from = guide.find("What the authoring commands made");
    ASSERT_NE(from, std::string::npos);
    from = guide.find("```sh\n", from);
    ASSERT_NE(from, std::string::npos);
    // Skips the opening fence itself: three backticks, "sh" and the line end make 6 characters.
    from += 6;
    const size_t to = guide.find("```", from);
    ASSERT_NE(to, std::string::npos);
    // The recipe names the level relative to the folder it is run from, so the scratch folder is
    // given the same layout.
    fs::create_directories(scratch_ / "levels");
    fs::copy_file(level_, scratch_ / "levels" / "game.json");
    WriteAll(scratch_ / "out" / "recipe.sh", guide.substr(from, to - from));
    const std::string log = (scratch_ / "out" / "recipe.log").string();
    // The folder of the program under test goes first in PATH, so the plain command name in the
    // recipe finds it before an installed one. With -e, bash stops at the first command that
    // fails, which makes the exit code speak for the whole recipe.
    const std::string cmd =
        "cd " + testing_support::Quote(scratch_.string()) +
        " && PATH=" + testing_support::Quote(fs::path(testing_support::kLootrun).parent_path().string()) +
        ":\"$PATH\" bash -e out/recipe.sh >" + testing_support::Quote(log) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(log);
    // "cannot keep" is how a regeneration reports what it loses, so a recipe that got through only
    // by force would be caught here.
    EXPECT_EQ(ReadAll(log).find("cannot keep"), std::string::npos) << ReadAll(log);
    // The recipe worked on the copy under "levels", so the fixture's level still holds the shipped
    // text to compare with.
    EXPECT_EQ(ReadAll(scratch_ / "levels" / "game.json"), ReadAll(level_));
}

// A regeneration that cannot keep everything lists what it would lose and saves nothing, unless
// asked to go ahead; the level it then saves is one check refuses.
TEST_F(LevelCommands, ARegenerationThatLosesPitsSavesOnlyWhenForced) {
    const std::string original = ReadAll(level_);
    // Two columns leave out the column with index 2, and with it the pit blocks "r: 0, c: 2" and
    // "r: 2, c: 2". Those are entries 1 and 3 of the list of pit blocks, hence the anchors 1 and 3
    // in the message.
    const std::vector<std::string> narrower = {"author", level_.string(),       "City",
                                               "set",    "CityPlanner.columns", "2"};
    RunResult r = RunLootrun(narrower, scratch_ / "out");
    EXPECT_EQ(r.code, 1);
    const std::string lead = level_.string() + ": set on \"City\" cannot keep ";
    // The whole output is compared: two pits and the two anchors into them give four lines, and
    // the last line repeats that total. The grid is written as rows by columns, so 3 x 2 is the
    // new size.
    EXPECT_EQ(r.err, lead + "the pit of block \"BLOCK, r: 0, c: 2\", outside the new 3 x 2 grid\n" + lead +
                         "the pit of block \"BLOCK, r: 2, c: 2\", outside the new 3 x 2 grid\n" + lead +
                         "\"LootrunManager\": LootrunManager.pitAnchors[1] pointed at \"City/BLOCK, r: 0, c: "
                         "2/Pit/Anchor\", which is gone\n" +
                         lead +
                         "\"LootrunManager\": LootrunManager.pitAnchors[3] pointed at \"City/BLOCK, r: 2, c: "
                         "2/Pit/Anchor\", which is gone\n" +
                         level_.string() +
                         ": nothing written: 4 authored values would be lost (listed above); run again with "
                         "--force to save anyway\n");
    EXPECT_EQ(ReadAll(level_), original);

    std::vector<std::string> forced = narrower;
    // Put in after the level's path, whereas another test gives the option before it; both places
    // are accepted.
    forced.insert(forced.begin() + 2, "--force");
    r = RunLootrun(forced, scratch_ / "out");
    EXPECT_EQ(r.code, 0) << r.err;
    // The line saying that nothing was written is gone, which leaves the four losses alone.
    EXPECT_EQ(Lines(r.err), 4u) << r.err;  // the losses, listed still
    EXPECT_NE(ReadAll(level_), original);
    const RunResult check = RunLootrun({"check", level_.string()}, scratch_ / "out");
    EXPECT_EQ(check.code, 2);
    // Forcing the save leaves the lost anchors empty in the list, and entry 1 is the first of
    // them.
    EXPECT_NE(check.err.find("/components/LootrunManager/pitAnchors/1: the pit anchor is empty"),
              std::string::npos)
        << check.err;
    ExpectFolderClean();
}

// A city larger than a level may hold is refused before a block is made, whatever the order in
// which its counts grew.
TEST_F(LevelCommands, ACityTooLargeForALevelIsRefusedBeforeGenerating) {
    LevelJson doc = LevelJson::parse(ReadAll(level_));
    // Written straight into the file, because setting the count by command would regenerate the
    // city at once.
    ObjectNamed(doc, "City")["components"]["CityPlanner"]["rows"] = 300;
    const std::string tall = CanonicalJsonText(doc);
    WriteAll(level_, tall);
    // 300 rows by 300 columns are 90,000 blocks, so even six objects a block would make 540,000,
    // more than the 500,000 a level may hold.
    const RunResult r = RunLootrun({"author", level_.string(), "City", "set", "CityPlanner.columns", "300"},
                                   scratch_ / "out");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("city planner 'City': the generation would make "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a level holds at most 500000"), std::string::npos) << r.err;
    // A single line also shows that no list of losses was made, which would have needed a
    // generated city.
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_EQ(ReadAll(level_), tall);
    ExpectFolderClean();
}

// Running out of memory in the middle of a command ends it with the usual one line and the level
// untouched. The sanitizers reserve far more address space than the limit given here, so this
// runs in the optimised build only.
TEST_F(LevelCommands, RunningOutOfMemoryLeavesTheLevelUntouched) {
#if defined(__SANITIZE_ADDRESS__)
    // The macro is set when the build uses the address sanitizer, so the test is reported as
    // skipped there and not as passed.
    GTEST_SKIP() << "needs the optimised build";
#else
    // 300 rows of blocks fit in a level (about 315,000 objects) but not in 300 MB.
    const std::string original = ReadAll(level_);
    // The last argument is put in front of the command, hence its trailing space. It limits the
    // address space of that process to 300,000,000 bytes and leaves the test process as it is.
    const RunResult r = RunLootrun({"author", level_.string(), "City", "set", "CityPlanner.rows", "300"},
                                   scratch_ / "out", "prlimit --as=300000000 ");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, level_.string() + ": set on \"City\": out of memory, nothing written\n");
    EXPECT_EQ(ReadAll(level_), original);
#endif
}

// An author whose level is a link into another folder keeps the link: the save goes to its target.
TEST_F(LevelCommands, AuthoringThroughALinkSavesTheLinkedLevel) {
    // The link is kept in "out", since the check of the level's own folder would count it as a
    // file left behind.
    const fs::path linked = scratch_ / "out" / "linked.json";
    fs::create_symlink(level_, linked);
    const RunResult r = RunLootrun(
        {"author", linked.string(), "City", "set", "CityPlanner.layerName", "Crowd_1"}, scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    // Fails if the save replaces the link with a regular file, as renaming a finished copy onto
    // the given path would do.
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_NE(ReadAll(level_).find("\"layerName\": \"Crowd_1\""), std::string::npos);
    ExpectFolderClean();
    // The link is the only entry, so no temporary file was left beside it either.
    EXPECT_EQ(FilesIn(scratch_ / "out"), 1u);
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
    // Taken after the first command, which did change the level, so that only the refused one is
    // measured.
    const std::string before = ReadAll(level_);
    // Without the "--", the value -3 would look like an option. The message about the range shows
    // that it got as far as the field and was read as a number.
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
    // The object's path is all that is given; the component is found by its offering the command.
    r = RunLootrun({"author", level_.string(), "City", "UpdateLayer"}, scratch_ / "out");
    ASSERT_EQ(r.code, 0) << r.err;
    Context ctx;
    std::string error;
    ASSERT_TRUE(LoadLevelFile(ctx, level_.string(), error, LevelLoadOptions{.editMode = true})) << error;
    GameObject* tile = ctx.scene().FindByPath("City/BLOCK, r: 1, c: 1/TILE, r: 0, c: 0");
    ASSERT_NE(tile, nullptr);
    // Compared by name, because the name is what the planner's field holds.
    EXPECT_EQ(ctx.layers().NameOf(tile->layer()), "Crowd_1");
}

// Command lines a user may get wrong: each is refused with one line and exit 2, before anything
// runs, naming what was meant where it can.
TEST_F(LevelCommands, BadCommandLinesAreRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The upper end is the largest unsigned 64-bit number, 2^64 - 1. The cases try the number one
    // above it, which must be refused and not wrap round to 0.
    const std::string seedRange = "must be a whole number from 0 to 18446744073709551615";
    std::vector<Case> cases = {
        {{"plya"}, "lootrun: unknown command \"plya\"; did you mean \"play\"? (see lootrun --help)"},
        {{"chekc", "levels/game.json"},
         "lootrun: unknown command \"chekc\"; did you mean \"check\"? (see lootrun --help)"},
        {{"autor"}, "lootrun: unknown command \"autor\"; did you mean \"author\"? (see lootrun --help)"},
        {{"sim", "--seed", "-1"}, "lootrun: --seed: " + seedRange + " (got \"-1\") (see lootrun --help)"},
        {{"sim", "--seed", "18446744073709551616"},
         "lootrun: --seed: " + seedRange + " (got \"18446744073709551616\") (see lootrun --help)"},
        {{"sim", "--seed", ""}, "lootrun: --seed: " + seedRange + " (got \"\") (see lootrun --help)"},
        {{"sim", "--seed", "0x10"}, "lootrun: --seed: " + seedRange + " (got \"0x10\") (see lootrun --help)"},
        {{"sim", "--levels", "0"},
         "lootrun: --levels: must be a whole number from 1 to 1000 (got \"0\") (see lootrun --help)"},
        {{"sim", "--bog\xffus"},
         "lootrun: The following argument was not expected: --bog\\xffus (see lootrun --help)"},
        // An empty name is not the option left out.
        {{"sim", "--level-dir", ""}, "lootrun: --level-dir: must not be empty (see lootrun --help)"},
        {{"sim", "--trace", ""}, "lootrun: --trace: must not be empty (see lootrun --help)"},
        {{"balance", "--report", ""}, "lootrun: --report: must not be empty (see lootrun --help)"},
        {{"balance", "--seed", "-1"}, "lootrun: --seed: " + seedRange + " (got \"-1\") (see lootrun --help)"},
        // The last seeds of a run would wrap round to 0.
        {{"balance", "--seed", "18446744073709551615", "--matches", "2"},
         "lootrun balance: --seed 18446744073709551615 with --matches 2: the seeds would run past "
         "18446744073709551615"},
    };
    // The same probe as for the nesting test: where the command does not exist, its cases would
    // only meet the message for an unknown command.
    if (RunLootrun({"play", "--help"}, scratch_ / "out").code == 0) {  // desktop builds only
        cases.push_back(
            {{"play", "--frames", "-1"},
             "lootrun: --frames: must be a whole number from 1 to 18446744073709551615 (got \"-1\") (see "
             "lootrun --help)"});
        // "nan" and "inf" are forms that common number parsers accept, so they need a refusal of
        // their own. 0 is refused too, because the time must be positive.
        for (const char* seconds : {"nan", "inf", "0", "-2", "soon"}) {
            cases.push_back(
                {{"play", "--quit-after", seconds},
                 std::string("lootrun: --quit-after: must be a positive number of seconds (got \"") +
                     seconds + "\") (see lootrun --help)"});
        }
        cases.push_back({{"play", "--seed", "-5"},
                         "lootrun: --seed: " + seedRange + " (got \"-5\") (see lootrun --help)"});
        // The other windowed commands read their numbers the same way, before looking for a display.
        const std::string frames = "must be a whole number from 1 to 18446744073709551615 (got \"-1\")";
        const std::string seconds = "must be a positive number of seconds (got \"nan\")";
        const std::vector<Case> windowed = {
            {{"watch", "--seed", "-1"},
             "lootrun: --seed: " + seedRange + " (got \"-1\") (see lootrun --help)"},
            {{"watch", "--frames", "-1"}, "lootrun: --frames: " + frames + " (see lootrun --help)"},
            {{"watch", "--quit-after", "nan"}, "lootrun: --quit-after: " + seconds + " (see lootrun --help)"},
            {{"watch", "--at", "nan"},
             "lootrun: --at: must be a number of at least 0 (got \"nan\") (see lootrun --help)"},
            {{"watch", "--speed", "nan"},
             "lootrun: --speed: must be a number from 0.25 to 16 (got \"nan\") (see lootrun --help)"},
            {{"play", "--record", ""}, "lootrun: --record: must not be empty (see lootrun --help)"},
            {{"watch", "--screenshot", ""}, "lootrun: --screenshot: must not be empty (see lootrun --help)"},
            {{"edit", level_.string(), "--frames", "-1"},
             "lootrun: --frames: " + frames + " (see lootrun --help)"},
            {{"edit", level_.string(), "--quit-after", "nan"},
             "lootrun: --quit-after: " + seconds + " (see lootrun --help)"},
        };
        cases.insert(cases.end(), windowed.begin(), windowed.end());
    }
    for (const Case& c : cases) {
        const RunResult r = RunLootrun(c.args, scratch_ / "out");
        // Some cases consist of a single word, so the second is printed only if there is one.
        EXPECT_EQ(r.code, 2) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(r.err, c.message + "\n");
        // Nothing on standard output, so a script that reads it cannot take a refused command for
        // a result.
        EXPECT_EQ(r.out, "");
    }
    // Numbers are read as decimal, whatever their leading zeros.
    const RunResult seven = RunLootrun({"sim", "--seed", "007", "--json"}, scratch_ / "out");
    EXPECT_EQ(seven.code, 0) << seven.err;
    // The comma is part of the search, so that a seed such as 70 would not match.
    EXPECT_NE(seven.out.find("\"seed\": 7,"), std::string::npos) << seven.out;
}

// Output lost to a full disk is a failure, never a success: the trace file and standard output.
TEST_F(LevelCommands, OutputThatCannotBeWrittenIsAFailure) {
    // The device accepts being opened and refuses the writes, so the fault is one that comes up
    // while the trace is written out, after the run has started.
    const RunResult trace = RunLootrun({"sim", "--human", "idle", "--trace", "/dev/full"}, scratch_ / "out");
    EXPECT_EQ(trace.code, 1);
    EXPECT_EQ(trace.err, "lootrun sim: cannot write the trace file /dev/full: No space left on device\n");
    const fs::path err = scratch_ / "out" / "err.txt";
    // The command line is put together here because standard output itself has to go to the full
    // device, while standard error is kept in a file to be read.
    const std::string cmd = testing_support::Quote(testing_support::kLootrun) + " check " +
                            testing_support::Quote(level_.string()) + " >/dev/full 2>" +
                            testing_support::Quote(err.string());
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. A process ended by a signal gives -1
    // here, which cannot pass for the expected 1.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(ReadAll(err), "lootrun: cannot write the output: No space left on device\n");
}

TEST_F(LevelCommands, VersionPrintsTheVersion) {
    const RunResult r = RunLootrun({"--version"}, scratch_ / "out");
    EXPECT_EQ(r.code, 0);
    // Only the lead is fixed, so the test need not change with each new version.
    EXPECT_EQ(r.out.rfind("lootrun ", 0), 0u) << r.out;
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(LevelCommands, EveryCommandHasHelp) {
    for (const char* command : {"check", "author"}) {
        const RunResult r = RunLootrun({command, "--help"}, scratch_ / "out");
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << command << ": " << r.out;
    }
    const RunResult r = RunLootrun({"author", "--help"}, scratch_ / "out");
    // The help has to list the commands that components offer, since an author has no other list
    // of them on the command line until a command is refused.
    EXPECT_NE(r.out.find("CityPlanner.UpdateCity"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lr
