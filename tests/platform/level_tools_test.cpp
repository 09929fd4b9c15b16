// The pieces around level files: the authoring-command registry, atomic saves, the build's scene
// list and changing one authored field.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/level/authoring.hpp"
#include "platform/level/field_edit.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/kept_references.hpp"
#include "platform/level/level_file.hpp"
#include "tests/platform/level_test_components.hpp"

namespace lr {
namespace {

namespace fs = std::filesystem;
using level_test::Everything;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LevelTools : public ::testing::Test {
protected:
    void SetUp() override {
        level_test::RegisterTestComponents();
        dir_ = fs::temp_directory_path() / ("lootrun-level-tools-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    size_t FilesIn(const fs::path& dir) const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir_;
};

// A command that rebuilds part of the scene: references into what it rebuilt follow the path to
// the new objects; what it cannot follow is listed; what the command set itself stays as it set it.
TEST_F(LevelTools, KeptReferencesFollowRebuiltObjectsByPath) {
    Context ctx;
    Scene& scene = ctx.scene();
    GameObject* city = scene.CreateObject("City");
    const auto build = [&scene, city](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            GameObject* block = scene.CreateObject(name, &city->transform());
            scene.CreateObject("Anchor", &block->transform())->AddComponent<Everything>();
        }
    };
    build({"A", "B", "C"});
    auto* holder = scene.CreateObject("Holder")->AddComponent<Everything>();
    holder->target = scene.FindByPath("City/A/Anchor");
    holder->peer = scene.FindByPath("City/B/Anchor")->GetComponent<Everything>();
    holder->objects = {scene.FindByPath("City/C"), scene.FindByPath("City/B"), scene.FindByPath("Holder")};
    auto* rebuilder = scene.CreateObject("Rebuilder")->AddComponent<Everything>();
    rebuilder->target = scene.FindByPath("City/C");

    KeptReferences kept(scene);
    // The "command": A and B come back under the same names (B without the component the peer
    // field wants), C is gone, and the rebuilder points its own field elsewhere.
    for (Transform* child : Transform::ChildList(city->transform().children())) {
        scene.DestroyImmediate(&child->gameObject());
    }
    build({"A"});
    scene.CreateObject("Anchor", &scene.CreateObject("B", &city->transform())->transform());
    rebuilder->target = scene.FindByPath("Holder");
    const std::vector<std::string> lost = kept.Restore();

    EXPECT_EQ(holder->target.Get(), scene.FindByPath("City/A/Anchor"));
    EXPECT_EQ(holder->objects[1].Get(), scene.FindByPath("City/B"));
    EXPECT_EQ(holder->objects[2].Get(), scene.FindByPath("Holder"));  // never broken
    EXPECT_FALSE(holder->objects[0]);
    EXPECT_FALSE(holder->peer);
    EXPECT_EQ(rebuilder->target.Get(), scene.FindByPath("Holder"));
    EXPECT_EQ(
        lost,
        (std::vector<std::string>{
            "\"Holder\": Everything.peer pointed at \"City/B/Anchor\", whose new object has no Everything",
            "\"Holder\": Everything.objects[0] pointed at \"City/C\", which is gone"}));
}

TEST_F(LevelTools, RegistryFindsCommandsAndReruns) {
    AuthoringRegistry registry;
    int runs = 0;
    registry.Add<Everything>("Grow", [&runs](Everything& e, AuthoringContext&) {
        ++runs;
        e.rows += 1;
        return true;
    });
    registry.Add<Everything>("Refuse", [](Everything&, AuthoringContext& ctx) { return ctx.Fail("cannot"); });
    registry.RerunOnChange<Everything>("Grow", {"rows", "text"});
    registry.RerunOnChange<Everything>("Grow", {"rows"});  // registering twice adds nothing

    EXPECT_EQ(registry.CommandsOf("Everything"), (std::vector<std::string>{"Grow", "Refuse"}));
    EXPECT_EQ(registry.AllCommands(), (std::vector<std::string>{"Everything.Grow", "Everything.Refuse"}));
    EXPECT_EQ(registry.RerunsFor("Everything", "rows"), (std::vector<std::string>{"Grow"}));
    EXPECT_TRUE(registry.RerunsFor("Everything", "flag").empty());
    EXPECT_EQ(registry.Find("Everything", "Missing"), nullptr);
    EXPECT_EQ(registry.Find("Nothing", "Grow"), nullptr);

    Context ctx;
    auto* e = ctx.scene().CreateObject("E")->AddComponent<Everything>();
    AuthoringContext actx(ctx);
    ASSERT_NE(registry.Find("Everything", "Grow"), nullptr);
    EXPECT_TRUE(registry.Find("Everything", "Grow")->run(*e, actx));
    EXPECT_EQ(e->rows, 2);
    EXPECT_EQ(runs, 1);
    AuthoringContext failing(ctx);
    EXPECT_FALSE(registry.Find("Everything", "Refuse")->run(*e, failing));
    EXPECT_EQ(failing.error(), "cannot");
}

// A level reached through a symbolic link (or a chain of them) is saved into the file at the end
// of the chain, which is replaced atomically: the links stay links, and no temporary file is left
// in either folder.
TEST_F(LevelTools, SavingThroughALinkKeepsTheLink) {
    fs::create_directories(dir_ / "real");
    fs::create_directories(dir_ / "links");
    const fs::path level = dir_ / "real" / "level.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(level.string(), "first", error)) << error;
    ::chmod(level.c_str(), 0640);
    fs::create_symlink("../real/level.json", dir_ / "links" / "relative.json");
    fs::create_symlink(dir_ / "links" / "relative.json", dir_ / "links" / "chained.json");
    for (const char* link : {"relative.json", "chained.json"}) {
        const std::string text = std::string("through ") + link;
        ASSERT_TRUE(WriteFileAtomically((dir_ / "links" / link).string(), text, error)) << error;
        EXPECT_TRUE(fs::is_symlink(dir_ / "links" / link)) << link;
        EXPECT_EQ(ReadAll(level), text);
    }
    struct stat st {};
    ASSERT_EQ(::stat(level.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(dir_ / "real"), 1u);
    EXPECT_EQ(FilesIn(dir_ / "links"), 2u);
    // A link to a file not yet there makes the file.
    fs::create_symlink("../real/new.json", dir_ / "links" / "dangling.json");
    ASSERT_TRUE(WriteFileAtomically((dir_ / "links" / "dangling.json").string(), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "dangling.json"));
    EXPECT_EQ(ReadAll(dir_ / "real" / "new.json"), "new");
    // A loop of links is refused.
    fs::create_symlink("loop-b.json", dir_ / "links" / "loop-a.json");
    fs::create_symlink("loop-a.json", dir_ / "links" / "loop-b.json");
    EXPECT_FALSE(WriteFileAtomically((dir_ / "links" / "loop-a.json").string(), "x", error));
    EXPECT_NE(error.find("too many symbolic links"), std::string::npos) << error;
}

// A save killed before its rename leaves its temporary file; the next save of that level clears
// it, but not the temporary file of a save still under way, nor other files.
TEST_F(LevelTools, ASaveClearsTheTemporaryFilesOfKilledSaves) {
    const fs::path level = dir_ / "level.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(level.string(), "first", error)) << error;
    // A save in another process that takes its temporary file's lock and is killed mid-write.
    const fs::path killed = dir_ / ".level.json.tmp-Kill3d";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(killed.c_str(), O_CREAT | O_WRONLY, 0600);
        ::flock(fd, LOCK_EX);
        [[maybe_unused]] const ssize_t n = ::write(fd, "half a lev", 10);
        [[maybe_unused]] const ssize_t w = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // One still being written here, and files that only look alike.
    const fs::path live = dir_ / ".level.json.tmp-Live12";
    const int liveFd = ::open(live.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    for (const char* name : {".other.json.tmp-abc123", ".level.json.tmp-toolong7", "level.json.tmp-abc123"}) {
        std::ofstream(dir_ / name) << "keep";
    }
    ASSERT_TRUE(fs::exists(killed));
    ASSERT_TRUE(WriteFileAtomically(level.string(), "second", error)) << error;
    EXPECT_EQ(ReadAll(level), "second");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_EQ(FilesIn(dir_), 5u);  // the level, the live save's file and the three look-alikes
    ::close(liveFd);
}

TEST_F(LevelTools, AtomicWriteReplacesWholeOrNothing) {
    const fs::path level = dir_ / "level.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(level.string(), "first", error)) << error;
    ::chmod(level.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(level.string(), "second", error)) << error;
    EXPECT_EQ(ReadAll(level), "second");
    struct stat st {};
    ASSERT_EQ(::stat(level.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the level keeps its permissions";
    EXPECT_EQ(FilesIn(dir_), 1u) << "no temporary file left behind";

    // A target that cannot be written leaves nothing behind and says why.
    EXPECT_FALSE(WriteFileAtomically((dir_ / "missing" / "level.json").string(), "x", error));
    EXPECT_NE(error.find("cannot save"), std::string::npos) << error;
    EXPECT_FALSE(WriteFileAtomically(dir_.string(), "x", error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_EQ(FilesIn(dir_), 1u);
    EXPECT_EQ(ReadAll(level), "second");
}

TEST_F(LevelTools, SceneListLoadsScenesAndRefusesPathsOutOfItsFolder) {
    std::ofstream(dir_ / "one.json")
        << R"({"format": "lootrun-level", "version": 1, "objects": [{"name": "One"}]})";
    std::ofstream(dir_ / "two.json")
        << R"({"format": "lootrun-level", "version": 1, "objects": [{"name": "Two"}]})";
    std::ofstream(dir_ / "build.json") << R"({"scenes": ["one.json", "two.json"]})";
    auto source = std::make_shared<FileSceneSource>();
    std::string error;
    ASSERT_TRUE(source->Open((dir_ / "build.json").string(), error)) << error;
    Context ctx;
    ctx.SetSceneSource(source);
    ASSERT_TRUE(ctx.LoadSceneNow(1)) << ctx.lastLoadError();
    EXPECT_NE(ctx.scene().FindByPath("Two"), nullptr);
    ASSERT_TRUE(ctx.LoadSceneNow(0)) << ctx.lastLoadError();
    EXPECT_NE(ctx.scene().FindByPath("One"), nullptr);
    EXPECT_EQ(ctx.scene().FindByPath("Two"), nullptr);

    const char* refused[] = {R"({"scenes": ["../one.json"]})",
                             R"({"scenes": ["/etc/passwd"]})",
                             R"({"scenes": ["sub/one.json"]})",
                             R"({"scenes": [".."]})",
                             R"({"scenes": [3]})",
                             R"({"scenes": ["one.json"], "extra": 1})",
                             R"([1, 2])",
                             "not json"};
    for (const char* text : refused) {
        std::ofstream(dir_ / "bad.json", std::ios::trunc) << text;
        FileSceneSource bad;
        EXPECT_FALSE(bad.Open((dir_ / "bad.json").string(), error)) << text;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_EQ(bad.SceneCount(), 0u) << text;
    }
}

// The play load after a check plays the file as it is at that moment, however little an edit changed
// it: a byte past the first 16 KiB, a byte more or less. An unchanged file plays the check's parse,
// and a file gone by then is named.
TEST_F(LevelTools, APlayLoadAfterTheCheckPlaysEveryEditOfTheFile) {
    // Padded past the chunks a file is compared in, so the edits fall in a later one.
    const auto level = [](int weight) {
        return std::string(40000, ' ') +
               R"({"format": "lootrun-level", "version": 1, "objects": [{"name": "Two", "components": )"
               R"({"CountsAwake": {"weight": )" +
               std::to_string(weight) + "}}}]}";
    };
    struct Edit {
        const char* what;
        std::string text;  // empty: the file is removed
        int weight;
    };
    const std::string checked = level(12);
    const Edit edits[] = {
        {"unchanged", checked, 12},
        {"same size, a digit changed", level(13), 13},
        {"a byte longer", level(120), 120},
        {"a byte shorter", level(1), 1},
        {"removed", "", 0},
    };
    for (const Edit& edit : edits) {
        std::ofstream(dir_ / "one.json", std::ios::trunc)
            << R"({"format": "lootrun-level", "version": 1, "objects": [{"name": "One"}]})";
        std::ofstream(dir_ / "two.json", std::ios::trunc) << checked;
        std::ofstream(dir_ / "build.json", std::ios::trunc) << R"({"scenes": ["one.json", "two.json"]})";
        auto source = std::make_shared<FileSceneSource>();
        std::string error;
        ASSERT_TRUE(source->Open((dir_ / "build.json").string(), error)) << error;
        ASSERT_TRUE(source->CheckScenes(error)) << error;
        if (edit.text.empty()) {
            fs::remove(dir_ / "two.json");
        } else {
            std::ofstream(dir_ / "two.json", std::ios::trunc) << edit.text;
        }
        Context ctx;
        ctx.SetSceneSource(source);
        if (edit.text.empty()) {
            EXPECT_FALSE(ctx.LoadSceneNow(1)) << edit.what;
            EXPECT_NE(ctx.lastLoadError().find("two.json"), std::string::npos) << ctx.lastLoadError();
            continue;
        }
        ASSERT_TRUE(ctx.LoadSceneNow(1)) << edit.what << ": " << ctx.lastLoadError();
        EXPECT_EQ(ctx.scene().FindByPath("Two")->GetComponent<level_test::CountsAwake>()->weight, edit.weight)
            << edit.what;
    }
}

// The boot's check and the play loads share one parse of each scene, and a stamp folder remembers
// which texts checked sound; an edited file is read, parsed and checked again.
TEST_F(LevelTools, SceneListChecksEachTextOnceAndLoadsWhatTheFileHoldsNow) {
    const auto level = [](const char* name, int weight) {
        return std::string(R"({"format": "lootrun-level", "version": 1, "objects": [{"name": ")") + name +
               R"(", "components": {"CountsAwake": {"weight": )" + std::to_string(weight) + "}}}]}";
    };
    std::ofstream(dir_ / "one.json") << level("One", 1);
    std::ofstream(dir_ / "two.json") << level("Two", 2);
    std::ofstream(dir_ / "build.json") << R"({"scenes": ["one.json", "two.json"]})";
    const fs::path stamps = dir_ / "stamps";
    const auto open = [&](FileSceneSource& source) {
        std::string error;
        source.checkStampFolder = stamps.string();
        EXPECT_TRUE(source.Open((dir_ / "build.json").string(), error)) << error;
    };
    std::string error;

    FileSceneSource first;
    open(first);
    ASSERT_TRUE(first.CheckScenes(error)) << error;
    EXPECT_EQ(first.scenesBuiltToCheck(), 2u);
    // Another run of the same build finds both texts stamped.
    FileSceneSource second;
    open(second);
    ASSERT_TRUE(second.CheckScenes(error)) << error;
    EXPECT_EQ(second.scenesBuiltToCheck(), 0u);

    // An edit after the check: the play load builds the new text, and the next check builds it.
    std::ofstream(dir_ / "two.json", std::ios::trunc) << level("Two", 5);
    Context ctx;
    auto shared = std::make_shared<FileSceneSource>();
    open(*shared);
    ctx.SetSceneSource(shared);
    ASSERT_TRUE(ctx.LoadSceneNow(1)) << ctx.lastLoadError();
    EXPECT_EQ(ctx.scene().FindByPath("Two")->GetComponent<level_test::CountsAwake>()->weight, 5);
    ASSERT_TRUE(shared->CheckScenes(error)) << error;
    EXPECT_EQ(shared->scenesBuiltToCheck(), 1u);

    // A broken text is never stamped, however often it is checked.
    std::ofstream(dir_ / "one.json", std::ios::trunc) << level("One", 1).substr(0, 40);
    for (int attempt = 0; attempt < 2; ++attempt) {
        FileSceneSource broken;
        open(broken);
        EXPECT_FALSE(broken.CheckScenes(error));
        EXPECT_NE(error.find("one.json"), std::string::npos) << error;
        EXPECT_EQ(broken.scenesBuiltToCheck(), 0u) << "the parse fails before any build";
    }
    // Without a stamp folder every check builds every scene.
    std::ofstream(dir_ / "one.json", std::ios::trunc) << level("One", 1);
    FileSceneSource unstamped;
    ASSERT_TRUE(unstamped.Open((dir_ / "build.json").string(), error)) << error;
    ASSERT_TRUE(unstamped.CheckScenes(error)) << error;
    EXPECT_EQ(unstamped.scenesBuiltToCheck(), 2u);
}

TEST_F(LevelTools, SettingAFieldChecksItLikeTheLoader) {
    Context ctx;
    GameObject* target = ctx.scene().CreateObject("Target");
    auto* e = ctx.scene().CreateObject("Editor")->AddComponent<Everything>();
    std::string error;

    struct Case {
        const char* field;
        const char* value;
        bool ok;
        const char* fault;
    };
    const Case cases[] = {
        {"rows", "12", true, ""},
        {"rows", "0", false, "outside the range 1 to 300"},
        {"levelTime", "-1", false, "not positive"},
        {"kind", "Beta", true, ""},
        {"kind", "Omega", false, "unknown enumeration value"},
        {"text", "plain words", true, ""},
        {"target", "Target", true, ""},
        {"target", "Nowhere", false, "points nowhere"},
        {"peer", "Target", false, "without a Everything"},
        {"spawn", "NoTemplate", false, "missing template"},
        {"offset", "[1, 2, 3]", true, ""},
        {"offset", "[1, 2]", false, "wrong type"},
        {"missing", "1", false, "unknown field \"missing\""},
        {"enabled", "false", true, ""},
    };
    for (const Case& c : cases) {
        const int rowsBefore = e->rows;
        const bool ok = SetAuthoredField(ctx, *e, c.field, c.value, error);
        EXPECT_EQ(ok, c.ok) << c.field << " = " << c.value << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
            EXPECT_NE(error.find(std::string("Everything.") + c.field), std::string::npos) << error;
            EXPECT_EQ(e->rows, rowsBefore) << "a refused value changes nothing";
        }
    }
    EXPECT_EQ(e->rows, 12);
    EXPECT_EQ(e->kind, level_test::Kind::Beta);
    EXPECT_EQ(e->text, "plain words");
    EXPECT_EQ(e->target.Get(), target);
    EXPECT_EQ(e->offset, (Vec3{1, 2, 3}));
    EXPECT_FALSE(e->enabled);
}

TEST_F(LevelTools, SettingAFieldKeepsTheRulesAcrossFieldsAndReadsInstanceLocalPaths) {
    Context ctx;
    auto* paired = ctx.scene().CreateObject("Paired")->AddComponent<level_test::Paired>();
    std::string error;
    // One list longer than the other: the rule across the two fields refuses it, as loading does.
    ASSERT_FALSE(SetAuthoredField(ctx, *paired, "weights", "[0.5]", error));
    EXPECT_NE(error.find("Paired.weights: weights and counts differ in length"), std::string::npos) << error;
    EXPECT_TRUE(paired->weights.empty()) << "a refused value changes nothing";
    paired->counts = {3};
    EXPECT_TRUE(SetAuthoredField(ctx, *paired, "weights", "[0.5]", error)) << error;
    EXPECT_EQ(paired->weights, std::vector<float>{0.5f});

    // {"local": path} is read below the instance the component belongs to, never elsewhere.
    GameObject* root = ctx.scene().CreateObject("Instance");
    GameObject* pit = ctx.scene().CreateObject("Pit", &root->transform());
    ctx.scene().CreateObject("Pit");  // a root of the same name must not be found
    auto* e = ctx.scene().CreateObject("Holder", &root->transform())->AddComponent<Everything>();
    ASSERT_TRUE(SetAuthoredField(ctx, *e, "target", R"({"local": "Pit"})", error, root)) << error;
    EXPECT_EQ(e->target.Get(), pit);
    EXPECT_FALSE(SetAuthoredField(ctx, *e, "target", R"({"local": "Gone"})", error, root));
    EXPECT_NE(error.find("points nowhere inside its template"), std::string::npos) << error;
    EXPECT_FALSE(SetAuthoredField(ctx, *e, "target", R"({"local": "Pit"})", error));
    EXPECT_NE(error.find("outside a template"), std::string::npos) << error;
    EXPECT_EQ(e->target.Get(), pit);
}

}  // namespace
}  // namespace lr
