// The editor's document: commands run as `lootrun author` runs them, undo and redo across every
// kind of change give back the level byte for byte, and saving writes the file whole, unchanged
// levels byte for byte, and never a level that would not load again or over someone else's save.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "app/editor/object_address.hpp"
#include "platform/level/authoring.hpp"
#include "platform/level/level_file.hpp"
#include "tests/app/editor/editor_fixture.hpp"

namespace lr::editor::test {
namespace {

using level_test::Everything;

const std::string kLootrun = std::string(LOOTRUN_BINARY_DIR) + "/app/lootrun";

std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

int RunLootrun(const std::vector<std::string>& args) {
    std::string cmd = Quote(kLootrun);
    for (const std::string& a : args) {
        cmd += " " + Quote(a);
    }
    cmd += " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The place of the first component of `type` among the selection's components.
size_t ComponentOf(LevelEditor& editor, const std::string& type) {
    const InspectedObject* o = editor.Inspect();
    for (size_t i = 0; o != nullptr && i < o->components.size(); ++i) {
        if (o->components[i].type == type) {
            return i;
        }
    }
    ADD_FAILURE() << "no " << type;
    return 0;
}

TEST_F(EditorTest, AnUnchangedLevelSavesTheSameBytes) {
    for (const char* name : {"game.json", "launcher.json"}) {
        OpenShipped(name);
        const std::string original = ReadAll(level_);
        EXPECT_FALSE(editor_.document().dirty()) << name;
        std::string error;
        ASSERT_TRUE(editor_.Save(error)) << error;
        EXPECT_EQ(ReadAll(level_), original) << name;
        fs::remove(level_);
    }
}

TEST_F(EditorTest, ALevelLaidOutByHandKeepsItsBytesUntilItChanges) {
    // The small level is written compactly, not as the level writer lays a level out.
    OpenText();
    ASSERT_NE(editor_.document().text(), kSmallLevel);
    std::string error;
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_EQ(ReadAll(level_), kSmallLevel) << "saved unchanged";

    // Changed and changed back by undo is unchanged too.
    SelectPath("Editor");
    ASSERT_TRUE(editor_.SetField(0, "rows", 4).ok);
    ASSERT_TRUE(editor_.Undo());
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_EQ(ReadAll(level_), kSmallLevel) << "saved after an undo";

    ASSERT_TRUE(editor_.Redo());
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_EQ(ReadAll(level_), editor_.document().text())
        << "a change writes the level as the writer lays it out";
    // The file now holds the changed state: going back to the opened one is a change to save.
    ASSERT_TRUE(editor_.Undo());
    EXPECT_TRUE(editor_.document().dirty());
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_EQ(ReadAll(level_), editor_.document().text());
}

TEST_F(EditorTest, CommandsAndFieldChangesGiveWhatLootrunAuthorGives) {
    // A pit block draws its construction pieces at random: the same draws as the command line.
    const std::string shipped = ReadAll(fs::path(LOOTRUN_SOURCE_DIR) / "levels" / "game.json");
    const fs::path byAuthor = dir_ / "author.json";
    WriteAll(byAuthor, shipped);
    ASSERT_EQ(RunLootrun({"author", byAuthor.string(), "City/BLOCK, r: 0, c: 0", "UpdateBlock"}), 0);
    ASSERT_EQ(
        RunLootrun({"author", byAuthor.string(), "City/BLOCK, r: 2, c: 2", "set", "CityBlock.rows", "8"}), 0);
    ASSERT_EQ(RunLootrun({"author", byAuthor.string(), "City", "UpdateLayer"}), 0);

    // A regeneration that cannot keep everything: refused by both, then taken by both when forced.
    const std::string beforeLosses = ReadAll(byAuthor);
    ASSERT_EQ(RunLootrun({"author", byAuthor.string(), "City", "set", "CityPlanner.rows", "2"}), 1);
    ASSERT_EQ(ReadAll(byAuthor), beforeLosses);
    ASSERT_EQ(RunLootrun({"author", byAuthor.string(), "City", "set", "CityPlanner.rows", "2", "--force"}),
              0);

    OpenShipped("game.json");
    SelectPath("City/BLOCK, r: 0, c: 0");
    ChangeReport r = editor_.RunCommand(ComponentOf(editor_, "CityBlock"), "UpdateBlock");
    ASSERT_TRUE(r.ok) << r.error;
    SelectPath("City/BLOCK, r: 2, c: 2");
    r = editor_.SetField(ComponentOf(editor_, "CityBlock"), "rows", 8);
    ASSERT_TRUE(r.ok) << r.error;
    SelectPath("City");
    r = editor_.RunCommand(ComponentOf(editor_, "CityPlanner"), "UpdateLayer");
    ASSERT_TRUE(r.ok) << r.error;
    const std::string beforeRefusal = editor_.document().text();
    r = editor_.SetField(ComponentOf(editor_, "CityPlanner"), "rows", 2);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(editor_.document().text(), beforeRefusal);
    r = editor_.SetField(ComponentOf(editor_, "CityPlanner"), "rows", 2, /*acceptLosses=*/true);
    ASSERT_TRUE(r.ok) << r.error;
    std::string error;
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_EQ(ReadAll(level_), ReadAll(byAuthor));
    EXPECT_NE(ReadAll(level_), shipped);
}

TEST_F(EditorTest, UndoingUpdateCityGivesBackTheLevelByteForByte) {
    OpenShipped("game.json");
    const std::string original = ReadAll(level_);
    SelectPath("City");
    const size_t planner = ComponentOf(editor_, "CityPlanner");
    // Fewer blocks, regenerated by the field's re-run: the pits of the last row cannot be kept, so
    // the change waits until those losses are accepted (as `lootrun author` waits for --force).
    ChangeReport r = editor_.SetField(planner, "rows", 2);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.losses.empty());
    EXPECT_NE(r.error.find("would be lost"), std::string::npos) << r.error;
    EXPECT_EQ(r.notes.size(), r.losses.size()) << "each loss is listed";
    EXPECT_FALSE(editor_.document().CanUndo());
    EXPECT_EQ(editor_.document().text(), original);
    r = editor_.SetField(planner, "rows", 2, /*acceptLosses=*/true);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(editor_.scene().FindByPath("City/BLOCK, r: 2, c: 0"), nullptr);
    // The pits of the third row go with it, each named as the command line names it.
    const std::string lead = level_.string() + ": set rows on \"City\" cannot keep ";
    EXPECT_EQ(r.notes,
              (std::vector<std::string>{
                  lead + "the pit of block \"BLOCK, r: 2, c: 0\", outside the new 2 x 3 grid",
                  lead + "the pit of block \"BLOCK, r: 2, c: 2\", outside the new 2 x 3 grid",
                  lead + "\"LootrunManager\": LootrunManager.pitAnchors[2] pointed at \"City/BLOCK, r: 2, c: "
                         "0/Pit/Anchor\", which is gone",
                  lead + "\"LootrunManager\": LootrunManager.pitAnchors[3] pointed at \"City/BLOCK, r: 2, c: "
                         "2/Pit/Anchor\", which is gone"}));
    ASSERT_TRUE(editor_.SetField(planner, "blockSpacingX", 4).ok);
    const Vec3 before = editor_.scene().FindByPath("City/BLOCK, r: 1, c: 0")->transform().localPosition();
    r = editor_.RunCommand(planner, "UpdateCity");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(editor_.scene().FindByPath("City/BLOCK, r: 1, c: 0")->transform().localPosition(), before);
    const std::string regenerated = editor_.document().text();
    EXPECT_TRUE(editor_.document().dirty());
    EXPECT_EQ(editor_.document().UndoLabel(), "UpdateCity");

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(editor_.Undo()) << i;
    }
    EXPECT_FALSE(editor_.document().CanUndo());
    EXPECT_FALSE(editor_.document().dirty());
    EXPECT_NE(editor_.scene().FindByPath("City/BLOCK, r: 2, c: 0"), nullptr);
    std::string error;
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_EQ(ReadAll(level_), original);

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(editor_.Redo()) << i;
    }
    EXPECT_EQ(editor_.document().text(), regenerated);
    EXPECT_FALSE(editor_.Redo());
}

TEST_F(EditorTest, UndoAndRedoWalkEveryKindOfChangeAndKeepTheSelection) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        AuthoringRegistry& authoring = AuthoringRegistry::Global();
        authoring.Add<Everything>("Grow", [](Everything& e, AuthoringContext& ctx) {
            e.rows += 1;
            ctx.context().log().Info("grew to " + std::to_string(e.rows));
            return true;
        });
        authoring.Add<Everything>("Refuse",
                                  [](Everything&, AuthoringContext& ctx) { return ctx.Fail("cannot"); });
        authoring.RerunOnChange<Everything>("Grow", {"flag"});
    }
    OpenText();
    std::vector<std::string> states{editor_.document().text()};
    std::vector<ObjectAddress> selections;
    const auto kept = [&](const ChangeReport& r) {
        ASSERT_TRUE(r.ok) << r.error;
        states.push_back(editor_.document().text());
        selections.push_back(editor_.selection());
    };
    SelectPath("Editor");
    const ObjectAddress editor = editor_.selection();
    kept(editor_.SetField(0, "text", "renamed"));
    const ChangeReport grown = editor_.RunCommand(0, "Grow");
    kept(grown);
    EXPECT_EQ(grown.notes, std::vector<std::string>{"grew to 2"});
    kept(editor_.SetField(0, "flag", true));  // re-runs Grow
    EXPECT_EQ(editor_.selected()->GetComponent<Everything>()->rows, 3);
    kept(editor_.Move({1, 2, 3}));
    SelectPath("Crate A");
    kept(editor_.Duplicate());
    EXPECT_EQ(editor_.selected()->name, "Crate A (1)");
    kept(editor_.Delete());
    EXPECT_TRUE(editor_.selection().empty());

    // A failing command is no change: nothing to undo, nothing lost from the redo list.
    SelectPath("Editor");
    const ChangeReport refused = editor_.RunCommand(0, "Refuse");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("Refuse on \"Editor\" failed: cannot"), std::string::npos) << refused.error;
    EXPECT_EQ(editor_.document().text(), states.back());

    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(editor_.Undo()) << i;
        EXPECT_EQ(editor_.document().text(), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_EQ(editor_.selection(), editor) << "the selection before the first change";
    EXPECT_FALSE(editor_.document().dirty());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(editor_.Redo()) << i;
        EXPECT_EQ(editor_.document().text(), states[i]) << "redo to state " << i;
        EXPECT_EQ(editor_.selection(), selections[i - 1]) << "redo to state " << i;
    }
    // A new change after an undo drops what could be redone.
    ASSERT_TRUE(editor_.Undo());
    SelectPath("Editor");
    ASSERT_TRUE(editor_.SetField(0, "rows", 9).ok);
    EXPECT_FALSE(editor_.document().CanRedo());
}

TEST_F(EditorTest, TheDirtyMarkerFollowsTheSavedState) {
    OpenText();
    SelectPath("Editor");
    EXPECT_FALSE(editor_.document().dirty());
    ASSERT_TRUE(editor_.SetField(0, "rows", 4).ok);
    EXPECT_TRUE(editor_.document().dirty());
    ASSERT_TRUE(editor_.SetField(0, "rows", 5).ok);
    std::string error;
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_FALSE(editor_.document().dirty());
    ASSERT_TRUE(editor_.Undo());
    EXPECT_TRUE(editor_.document().dirty()) << "the file holds the later state";
    ASSERT_TRUE(editor_.Redo());
    EXPECT_FALSE(editor_.document().dirty());
    // A change that ends where the level already is adds nothing to undo.
    ASSERT_TRUE(editor_.SetField(0, "rows", 5).ok);
    EXPECT_EQ(editor_.document().UndoLabel(), "Set rows");
    ASSERT_TRUE(editor_.Undo());
    EXPECT_EQ(editor_.selected()->GetComponent<Everything>()->rows, 4);
}

TEST_F(EditorTest, SavedLevelsLoadAgainAndReopenUnchanged) {
    OpenText();
    SelectPath("Editor");
    ASSERT_TRUE(editor_.SetField(0, "objects", LevelJson::parse(R"(["Crate A/Lid", "Target"])")).ok);
    ASSERT_TRUE(editor_.Instantiate("Crate", {4, 0, 2}).ok);
    std::string error;
    ASSERT_TRUE(editor_.Save(error)) << error;
    EXPECT_TRUE(FolderHoldsOnlyTheLevel());
    EXPECT_EQ(ReadAll(level_), editor_.document().text());

    LevelEditor again;
    ASSERT_TRUE(again.Open(level_.string(), error)) << error;
    EXPECT_EQ(again.document().text(), editor_.document().text());
    EXPECT_FALSE(again.document().dirty());
    const auto* e = again.scene().FindByPath("Editor")->GetComponent<Everything>();
    ASSERT_EQ(e->objects.size(), 2u);
    EXPECT_EQ(e->objects[0].Get(), again.scene().FindByPath("Crate A/Lid"));
    EXPECT_NE(again.scene().FindByPath("Crate"), nullptr);
}

TEST_F(EditorTest, ALevelThatWouldNotLoadAgainIsNotSaved) {
    OpenText();
    const std::string original = ReadAll(level_);
    // A direct change to the live level (as a drag makes) that the file cannot hold.
    editor_.scene().FindByPath("Target")->name = "Tar/get";
    editor_.Touched();
    std::string error;
    EXPECT_FALSE(editor_.Save(error));
    EXPECT_NE(error.find("/objects/1/name: object name \"Tar/get\" contains \"/\""), std::string::npos)
        << error;
    EXPECT_EQ(ReadAll(level_), original);
    EXPECT_TRUE(FolderHoldsOnlyTheLevel());
    EXPECT_NE(editor_.scene().FindByPath("Target"), nullptr) << "the level is back as it was";

    // The same name typed into the inspector is refused at once, with the loader's fault.
    SelectPath("Target");
    const ChangeReport r = editor_.SetHeader("name", "Tar/get");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("object name \"Tar/get\" contains \"/\""), std::string::npos) << r.error;
}

TEST_F(EditorTest, AFileChangedOnDiskIsNotOverwrittenUnlessAsked) {
    OpenText();
    SelectPath("Editor");
    ASSERT_TRUE(editor_.SetField(0, "rows", 6).ok);
    // Someone else saves the level meanwhile.
    std::string theirs = kSmallLevel;
    theirs.replace(theirs.find("\"crate\""), 7, "\"theirs\"");
    WriteAll(level_, theirs);
    std::string error;
    bool changed = false;
    EXPECT_FALSE(editor_.Save(error, false, &changed));
    EXPECT_TRUE(changed);
    EXPECT_NE(error.find("changed on disk"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(level_), theirs);
    EXPECT_TRUE(editor_.document().dirty());

    ASSERT_TRUE(editor_.Save(error, true, &changed)) << error;
    EXPECT_FALSE(changed);
    EXPECT_EQ(ReadAll(level_), editor_.document().text());
    // Once saved, the next save needs no asking.
    ASSERT_TRUE(editor_.SetField(0, "rows", 7).ok);
    EXPECT_TRUE(editor_.Save(error)) << error;
}

}  // namespace
}  // namespace lr::editor::test
