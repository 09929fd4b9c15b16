// Whole objects in the editor: duplicate, delete, instantiate, the header and transform fields, and
// finding objects by name.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/editor/editor_fixture.hpp"

namespace lr::editor::test {
namespace {

using level_test::Everything;

// Changes whole objects through the fixture's editor and checks the live scene, the inspector and
// the document text. The selection ties the steps together: duplicating, deleting, header edits
// and moves act on the selected object, and duplicating, deleting and instantiating also change
// what is selected. The order of selections and edits therefore matters within each test. Refused
// edits are checked by comparing the document text with a copy taken just before them.
TEST_F(EditorTest, ADuplicateIsACopyBesideItWithItsOwnInsideReferences) {
    OpenText();
    SelectPath("Crate A");
    ChangeReport r = editor_.Duplicate();
    ASSERT_TRUE(r.ok) << r.error;
    GameObject* copy = editor_.selected();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Crate A (1)");
    EXPECT_EQ(copy->transform().localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(editor_.Inspect()->templateName, "Crate") << "still written as an instance";
    EXPECT_TRUE(Field("Everything", "rows")->overridden);
    // The copy's reference has to lead to the copy's own Lid; one still pointing into "Crate A"
    // would tie the two instances together.
    EXPECT_EQ(copy->GetComponent<Everything>()->target.Get(), editor_.scene().FindByPath("Crate A (1)/Lid"));

    // Works on the copy made above, which is still selected. The number is raised from (1) to (2)
    // instead of a second "(1)" being added.
    ASSERT_TRUE(editor_.Duplicate().ok);
    EXPECT_EQ(editor_.selected()->name, "Crate A (2)") << "a copy of a copy counts on";
    SelectPath("Crate A/Lid");
    ASSERT_TRUE(editor_.Duplicate().ok);
    EXPECT_EQ(editor_.selected()->Path(), "Crate A/Lid (1)");
    EXPECT_EQ(editor_.Inspect()->templateName, "") << "an added child is written in full";

    // Three undos for three duplicates, taken back in reverse: "Lid (1)", "Crate A (2)", then
    // "Crate A (1)". The selection goes back as well, to the object selected before the first
    // copy.
    ASSERT_TRUE(editor_.Undo());
    ASSERT_TRUE(editor_.Undo());
    ASSERT_TRUE(editor_.Undo());
    EXPECT_EQ(editor_.scene().FindByPath("Crate A (1)"), nullptr);
    EXPECT_EQ(editor_.selected()->name, "Crate A");
}

TEST_F(EditorTest, DeletingNamesTheReferencesItClearsAndUndoBringsThemBack) {
    OpenText();
    SelectPath("Editor");
    // Only the second entry leads into "Crate A", so the notes must name objects[1] and leave
    // objects[0] alone.
    ASSERT_TRUE(editor_.SetField(0, "objects", LevelJson::parse(R"(["Target", "Crate A/Lid"])")).ok);
    SelectPath("Crate A");
    const ChangeReport r = editor_.Delete();
    ASSERT_TRUE(r.ok) << r.error;
    // Both references went to "Crate A/Lid", yet the notes name "Crate A", the object the user
    // deleted.
    EXPECT_EQ(r.notes, (std::vector<std::string>{
                           "cleared the reference Editor: Everything.objects[1] to \"Crate A\"",
                           "cleared the reference Holder: Everything.target to \"Crate A\"",
                       }));
    EXPECT_EQ(editor_.scene().FindByPath("Crate A"), nullptr);
    // A root has no parent to pass the selection to, unlike the child deleted further down.
    EXPECT_TRUE(editor_.selection().empty());
    SelectPath("Holder");
    EXPECT_TRUE(Field("Everything", "target")->value.is_null());

    ASSERT_TRUE(editor_.Undo());
    SelectPath("Holder");
    EXPECT_EQ(Field("Everything", "target")->value, "Crate A/Lid");
    SelectPath("Crate A/Lid");
    const ChangeReport child = editor_.Delete();
    ASSERT_TRUE(child.ok);
    EXPECT_EQ(editor_.selected()->name, "Crate A") << "the parent is selected next";
    EXPECT_EQ(editor_.Inspect()->templateName, "")
        << "an instance missing a template child is written in full";
}

TEST_F(EditorTest, InstantiatingATemplateAddsANamedRootAtThePlaceGiven) {
    OpenText();
    ChangeReport r = editor_.Instantiate("Crate", {3, 0, 4});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(editor_.selected()->name, "Crate");
    EXPECT_EQ(editor_.selected()->transform().localPosition(), (Vec3{3, 0, 4}));
    EXPECT_TRUE(editor_.Inspect()->instanceRoot);
    EXPECT_EQ(Field("Everything", "rows")->value, 2);
    // The name "Crate" is taken by the instance above, so this one gets a number.
    ASSERT_TRUE(editor_.Instantiate("Crate", {}).ok);
    EXPECT_EQ(editor_.selected()->name, "Crate (1)");

    const std::string before = editor_.document().text();
    r = editor_.Instantiate("Nothing", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the level has no template \"Nothing\"");
    EXPECT_EQ(editor_.document().text(), before);
}

// The fault is a part of the expected message, not the whole of it.
struct HeaderCase {
    const char* key;
    const char* value;
    const char* fault;  // empty: accepted
};

// The cases run in order on one object without undo, so the accepted values build up and the
// checks after the loop read the sum of them. Position stays at [1, 2, 3], for example, although
// the refused [1, 2, "x"] came later.
TEST_F(EditorTest, HeaderAndTransformEditsAreCheckedAsLoadingChecksThem) {
    const HeaderCase cases[] = {
        {"name", R"("Goal")", ""},
        {"name", R"("Go/al")", "object name \"Go/al\" contains \"/\""},
        {"name", "3", "wrong type"},
        {"active", "false", ""},
        {"active", R"("no")", "wrong type"},
        {"static", "true", ""},
        {"layer", R"("Walkable")", ""},
        {"layer", R"("Nope")", "unknown layer \"Nope\""},
        {"position", "[1, 2, 3]", ""},
        {"position", R"([1, 2, "x"])", "position/2: wrong type"},
        {"scale", "[2, 2, 2]", ""},
        {"scale", "[1e39, 1, 1]", "out of range for a float"},
        {"rotation", "[0, 0, 0, 2]", "not a unit quaternion"},
        {"colour", "1", "not a key of an object"},
    };
    OpenText();
    // Selected once for the whole table: the first case renames the object to "Goal", and the
    // later cases still reach it through the selection.
    SelectPath("Target");
    for (const HeaderCase& c : cases) {
        const std::string before = editor_.document().text();
        const ChangeReport r = editor_.SetHeader(c.key, LevelJson::parse(c.value));
        if (*c.fault == '\0') {
            EXPECT_TRUE(r.ok) << c.key << " = " << c.value << ": " << r.error;
        } else {
            EXPECT_FALSE(r.ok) << c.key << " = " << c.value;
            EXPECT_NE(r.error.find(c.fault), std::string::npos) << c.key << ": " << r.error;
            EXPECT_EQ(editor_.document().text(), before) << c.key;
        }
    }
    const InspectedObject* o = editor_.Inspect();
    EXPECT_EQ(o->name, "Goal");
    EXPECT_FALSE(o->active);
    EXPECT_TRUE(o->isStatic);
    EXPECT_EQ(o->layer, "Walkable");
    EXPECT_EQ(o->position, (Vec3{1, 2, 3}));
    EXPECT_EQ(o->scale, (Vec3{2, 2, 2}));

    // Numeric move, turn and scale.
    ASSERT_TRUE(editor_.Move({-4, 0, 5}).ok);
    ASSERT_TRUE(editor_.Rotate({0, 90, 0}).ok);
    ASSERT_TRUE(editor_.Scale({1, 3, 1}).ok);
    o = editor_.Inspect();
    EXPECT_EQ(o->position, (Vec3{-4, 0, 5}));
    EXPECT_NEAR(o->eulerAngles.y, 90.0f, 1e-3f);
    const Vec3 turned = editor_.selected()->transform().localRotation() * Vec3{0, 0, 1};
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f) << "a quarter turn about y takes forward to +x";
    EXPECT_EQ(o->scale, (Vec3{1, 3, 1}));
}

TEST_F(EditorTest, ARenameThatWouldMisleadAReferenceIsRefused) {
    OpenText();
    SelectPath("Holder");
    ASSERT_TRUE(editor_.SetField(0, "target", "Target").ok);
    // A root named "Target" ahead of the real one would take the reference's path.
    SelectPath("Editor");
    const std::string before = editor_.document().text();
    const ChangeReport r = editor_.SetHeader("name", "Target");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("\"Target\""), std::string::npos) << r.error;
    EXPECT_EQ(editor_.document().text(), before);
    EXPECT_EQ(editor_.selected()->name, "Editor");
    // Sharing a name no reference goes through is fine.
    SelectPath("Crate A/Lid");
    // The new path is "Crate A/Target", which differs from the root path "Target" that the
    // reference uses.
    EXPECT_TRUE(editor_.SetHeader("name", "Target").ok);
}

TEST_F(EditorTest, SearchFindsObjectsByAnyPartOfTheirName) {
    OpenText();
    // Turns the addresses found into paths, so the expected results can be written as plain text
    // and their order is checked too.
    const auto names = [&](std::string_view query) {
        std::vector<std::string> out;
        for (const ObjectAddress& a : editor_.Search(query)) {
            out.push_back(a.Resolve(editor_.scene())->Path());
        }
        return out;
    };
    // The query is matched against the object's own name and not its path; otherwise "Crate A/Lid"
    // would be found here as well.
    EXPECT_EQ(names("crate"), std::vector<std::string>{"Crate A"});
    EXPECT_EQ(names("LID"), std::vector<std::string>{"Crate A/Lid"});
    EXPECT_EQ(names("e"), (std::vector<std::string>{"Editor", "Target", "Crate A", "Holder"}));
    EXPECT_TRUE(names("nowhere").empty());
    EXPECT_EQ(names("").size(), 5u) << "an empty search lists every object";
}

}  // namespace
}  // namespace lr::editor::test
