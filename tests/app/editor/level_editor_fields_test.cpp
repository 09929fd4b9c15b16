// The inspector's side of the editor: fields of every kind edited and undone, bad values refused
// with the very fault the loader gives, and template overrides marked and reverted.
#include <gtest/gtest.h>

#include "app/editor/field_schema.hpp"
#include "platform/level/level_file.hpp"
#include "tests/app/editor/editor_fixture.hpp"

namespace lr::editor::test {
namespace {

using level_test::Everything;

// Edits component fields through the fixture's editor and checks each change in several places:
// the inspected value, the document text, the undo state and a level loaded afresh from disk. One
// table lists values that must be accepted, another lists values that must be refused, and the
// refused ones also go through the loader so that the two messages can be compared. The override
// test walks one template instance through edits and reverts, each step starting from the state
// the last one left. The final test opens no level and reads the schema of a registered component
// directly.
struct FieldEdit {
    const char* field;
    const char* value;  // JSON, as the file writes it back
};

// One value of every kind the inspector offers a widget for.
const FieldEdit kEveryKind[] = {
    {"flag", "true"},
    {"rows", "7"},
    {"levelTime", "12.5"},
    {"text", R"("hello")"},
    {"range", "[0.25, 2]"},
    {"offset", "[1, 2, 3]"},
    {"tint", "[0.5, 0.25, 1, 1]"},
    {"curve", "[[0, 0, 0, 1], [1, 1, 1, 0]]"},
    {"gradient", R"({"colorKeys": [[1, 0, 0, 1, 0], [0, 0, 1, 1, 1]], "alphaKeys": [[1, 0], [0.5, 1]]})"},
    {"mask", R"(["Walkable", "Crowd_0"])"},
    {"spawn", R"("Crate")"},
    {"target", R"("Target")"},
    {"peer", R"("Holder")"},
    {"kind", R"("Gamma_1")"},
    {"points", "[[1, 2, 3], [4, 5, 6]]"},
    {"objects", R"(["Target", null, "Crate A/Lid"])"},
    {"entries", R"([{"count": 3, "label": "x"}])"},
    {"entry", R"({"count": 9, "label": "y"})"},
};

TEST_F(EditorTest, EveryFieldKindIsEditedSavedAndUndone) {
    OpenText();
    // Kept to prove at the end that undoing every edit restores the text byte for byte, even with
    // a save in between.
    const std::string original = editor_.document().text();
    SelectPath("Editor");
    for (const FieldEdit& edit : kEveryKind) {
        // Compared as parsed JSON, so the spacing used in the table does not matter.
        const LevelJson value = LevelJson::parse(edit.value);
        const ChangeReport r = editor_.SetField(0, edit.field, value);
        ASSERT_TRUE(r.ok) << edit.field << ": " << r.error;
        const InspectedField* shown = Field("Everything", edit.field);
        ASSERT_NE(shown, nullptr) << edit.field;
        EXPECT_EQ(shown->value, value) << edit.field << " shows " << shown->value.dump();
        EXPECT_EQ(editor_.document().UndoLabel(), std::string("Set ") + edit.field);
    }
    // This edit is not in the table, because the inspector shows it as a property of the component
    // and not as one of its fields. It still adds one undo step, which the undo loop below has to
    // count.
    ASSERT_TRUE(editor_.SetField(0, "enabled", false).ok);
    EXPECT_FALSE(editor_.Inspect()->components[0].enabled);

    std::string error;
    ASSERT_TRUE(editor_.Save(error)) << error;
    // A separate context reads the saved file, so these checks cannot pass on values that exist
    // only in the editor's memory. References are compared with objects of this scene for the same
    // reason.
    Context check;
    ASSERT_TRUE(LoadLevelFile(check, level_.string(), error, LevelLoadOptions{.editMode = true})) << error;
    const auto* e = check.scene().FindByPath("Editor")->GetComponent<Everything>();
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->rows, 7);
    EXPECT_EQ(e->kind, level_test::Kind::Gamma_1);
    EXPECT_EQ(e->target.Get(), check.scene().FindByPath("Target"));
    EXPECT_EQ(e->peer.Get(), check.scene().FindByPath("Holder")->GetComponent<Everything>());
    // The null in the middle of the list keeps its place, so the third name is still at index 2.
    EXPECT_EQ(e->objects[2].Get(), check.scene().FindByPath("Crate A/Lid"));
    EXPECT_EQ(e->entries.at(0).label, "x");
    EXPECT_FALSE(e->enabled);

    // The bound is inclusive on purpose: the 18 table edits plus the one to "enabled" make 19
    // steps, i from 0 to 18.
    for (size_t i = 0; i <= std::size(kEveryKind); ++i) {
        ASSERT_TRUE(editor_.Undo());
    }
    EXPECT_FALSE(editor_.document().CanUndo());
    EXPECT_EQ(editor_.document().text(), original);
}

// Each value is well-formed JSON, so a refusal comes from the field's own rules and not from the
// parser.
struct BadValue {
    const char* field;
    const char* value;
};

// The expected fault is taken from a real load instead of being written out here, so the test
// fails if the editor and the loader ever word a fault differently.
TEST_F(EditorTest, ABadValueIsRefusedWithTheLoadersFaultAndChangesNothing) {
    // Several cases sit just past a limit: 301 is one above the maximum of 300, and 1e39 is larger
    // than a float can hold (about 3.4e38). "Target" is an object of the level, but "peer" asks
    // for one with an Everything component.
    const BadValue cases[] = {
        {"rows", "301"},
        {"rows", "2.5"},
        {"levelTime", "0"},
        {"levelTime", "1e39"},
        {"kind", R"("Omega")"},
        {"offset", "[1, 2]"},
        {"target", R"("Nowhere")"},
        {"peer", R"("Target")"},
        {"spawn", R"("Gone")"},
        {"mask", R"(["NoSuchLayer"])"},
        {"curve", "[[1, 0, 0, 0], [0, 0, 0, 0]]"},
        {"entries", R"([{"count": 0, "label": ""}])"},
        {"entry", R"({"count": 1, "colour": "red"})"},
    };
    OpenText();
    const std::string original = editor_.document().text();
    SelectPath("Editor");
    for (const BadValue& c : cases) {
        // The fault the loader gives for the same value written into the file.
        LevelJson doc = LevelJson::parse(kSmallLevel);
        // The document is parsed again for each case, so only one bad value is in it at a time.
        // Index 0 has to be the object selected above as "Editor", or the two faults would concern
        // different objects.
        doc["objects"][0]["components"]["Everything"][c.field] = LevelJson::parse(c.value);
        Context loader;
        std::string loadError;
        ASSERT_FALSE(LoadLevelText(loader, doc.dump(), "level.json", loadError)) << c.field << " " << c.value;
        const std::string fieldPath = std::string("/objects/0/components/Everything/") + c.field;
        const size_t at = loadError.find(fieldPath);
        // Must hold before the next line: adding to npos would wrap round and cut the message at a
        // meaningless place.
        ASSERT_NE(at, std::string::npos) << loadError;
        const std::string fault = loadError.substr(at + fieldPath.size());  // "/0: ..." or ": ..."

        const ChangeReport r = editor_.SetField(0, c.field, LevelJson::parse(c.value));
        EXPECT_FALSE(r.ok) << c.field << " = " << c.value;
        // Only the text from the first ": " on is compared, because the two sides write the place
        // differently. A loader tail such as "/0: reason" is cut to ": reason", which the editor's
        // message must contain after its own "Everything.field" form.
        EXPECT_NE(r.error.find(fault.substr(fault.find(": "))), std::string::npos)
            << c.field << " = " << c.value << "\n  editor: " << r.error << "\n  loader: " << loadError;
        EXPECT_NE(r.error.find(std::string("Everything.") + c.field), std::string::npos) << r.error;
        EXPECT_EQ(editor_.document().text(), original) << c.field;
        // A refused edit must leave no undo step, or the user's next undo would appear to do
        // nothing.
        EXPECT_FALSE(editor_.document().CanUndo()) << c.field;
        EXPECT_FALSE(editor_.document().dirty());
    }
    EXPECT_EQ(Field("Everything", "rows")->value, 1);
}

TEST_F(EditorTest, OverridesOfAnInstanceAreMarkedAndRevertToTheTemplate) {
    OpenText();
    SelectPath("Crate A");
    const InspectedObject* crate = editor_.Inspect();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->templateName, "Crate");
    EXPECT_TRUE(crate->instanceRoot);
    // The whole list is compared, so no other header key may be reported as overridden.
    EXPECT_EQ(crate->headerOverrides, (std::vector<std::string>{"name", "position"}));
    EXPECT_TRUE(Field("Everything", "rows")->overridden);
    EXPECT_FALSE(Field("Everything", "text")->overridden);
    // A reference inside the instance reads as the template writes it.
    EXPECT_EQ(Field("Everything", "target")->value, LevelJson::parse(R"({"local": "Lid"})"));
    EXPECT_FALSE(Field("Everything", "target")->overridden);

    ASSERT_TRUE(editor_.RevertToTemplate(0, "rows").ok);
    // 2 is the template's own value, the same one a new instance shows.
    EXPECT_EQ(Field("Everything", "rows")->value, 2);
    EXPECT_FALSE(Field("Everything", "rows")->overridden);

    // An overridden reference put back points at this instance's own child, not the template's.
    ASSERT_TRUE(editor_.SetField(0, "target", "Target").ok);
    EXPECT_TRUE(Field("Everything", "target")->overridden);
    const ChangeReport reverted = editor_.RevertToTemplate(0, "target");
    ASSERT_TRUE(reverted.ok) << reverted.error;
    EXPECT_FALSE(Field("Everything", "target")->overridden);
    // Read from the live component because the inspector's {"local": "Lid"} would look the same
    // whichever Lid the pointer had reached.
    const auto* e = editor_.selected()->GetComponent<Everything>();
    EXPECT_EQ(e->target.Get(), editor_.scene().FindByPath("Crate A/Lid"));

    // kHeader takes the place of a component index when the key belongs to the object itself. Only
    // the key named is reverted, so the name stays overridden.
    ASSERT_TRUE(editor_.RevertToTemplate(LevelEditor::kHeader, "position").ok);
    EXPECT_EQ(editor_.Inspect()->headerOverrides, std::vector<std::string>{"name"});
    EXPECT_EQ(editor_.selected()->transform().localPosition(), (Vec3{0, 0, 0}));

    // A child of the instance: part of it, overriding nothing until renamed.
    SelectPath("Crate A/Lid");
    EXPECT_EQ(editor_.Inspect()->templateName, "Crate");
    EXPECT_FALSE(editor_.Inspect()->instanceRoot);
    EXPECT_TRUE(editor_.Inspect()->headerOverrides.empty());
    ASSERT_TRUE(editor_.SetHeader("name", "Top").ok);
    EXPECT_EQ(editor_.Inspect()->headerOverrides, std::vector<std::string>{"name"});
    ASSERT_TRUE(editor_.RevertToTemplate(LevelEditor::kHeader, "name").ok);
    EXPECT_EQ(editor_.selected()->name, "Lid");

    SelectPath("Editor");
    EXPECT_TRUE(editor_.Inspect()->templateName.empty());
    // The component and the field both exist here; the refusal comes from there being no template
    // to go back to.
    EXPECT_FALSE(editor_.RevertToTemplate(0, "rows").ok);
}

TEST(FieldSchema, ListsKnowTheirEntriesEvenWhenEmpty) {
    // Registered here because this test does not use the fixture, and an unknown component name
    // yields an empty schema.
    level_test::RegisterTestComponents();
    const std::vector<FieldSchema> schema = SchemaOf("Everything");
    // The order matters as well as the kinds: the checks below pick fields by index, such as 11
    // for "target" and 16 for "entries".
    const std::pair<const char*, FieldKind> expected[] = {
        {"flag", FieldKind::Bool},      {"rows", FieldKind::Int},         {"levelTime", FieldKind::Float},
        {"text", FieldKind::String},    {"range", FieldKind::Vec2},       {"offset", FieldKind::Vec3},
        {"tint", FieldKind::Color},     {"curve", FieldKind::Curve},      {"gradient", FieldKind::Gradient},
        {"mask", FieldKind::Layers},    {"spawn", FieldKind::Template},   {"target", FieldKind::Reference},
        {"peer", FieldKind::Reference}, {"kind", FieldKind::Enumeration}, {"points", FieldKind::List},
        {"objects", FieldKind::List},   {"entries", FieldKind::List},     {"entry", FieldKind::Record},
    };
    ASSERT_EQ(schema.size(), std::size(expected));
    for (size_t i = 0; i < schema.size(); ++i) {
        EXPECT_EQ(schema[i].name, expected[i].first);
        EXPECT_EQ(schema[i].kind, expected[i].second) << schema[i].name;
    }
    EXPECT_EQ(schema[1].rules.min, 1);
    EXPECT_EQ(schema[1].rules.max, 300);
    EXPECT_TRUE(schema[2].rules.positive);
    EXPECT_EQ(schema[11].referenceType, "GameObject");
    EXPECT_EQ(schema[12].referenceType, "Everything");
    EXPECT_EQ(schema[13].enumNames, (std::vector<std::string>{"Alpha", "Beta", "Gamma_1"}));

    const FieldSchema& points = schema[14];
    // A list has one child, the schema shared by its entries, while a record has one child for
    // each of its fields.
    ASSERT_EQ(points.children.size(), 1u);
    EXPECT_EQ(points.children[0].kind, FieldKind::Vec3);
    EXPECT_EQ(points.newEntry, LevelJson::parse("[0, 0, 0]"));
    const FieldSchema& objects = schema[15];
    EXPECT_EQ(objects.children.at(0).kind, FieldKind::Reference);
    EXPECT_TRUE(objects.newEntry.is_null());
    const FieldSchema& entries = schema[16];
    ASSERT_EQ(entries.children.size(), 1u);
    EXPECT_EQ(entries.children[0].kind, FieldKind::Record);
    ASSERT_EQ(entries.children[0].children.size(), 2u);
    EXPECT_EQ(entries.children[0].children[0].name, "count");
    EXPECT_EQ(entries.children[0].children[0].rules.max, 300);
    // A new entry starts with count 1 and not 0, since a count of 0 is one of the values refused
    // above.
    EXPECT_EQ(entries.newEntry, LevelJson::parse(R"({"count": 1, "label": ""})"));
    EXPECT_EQ(schema[17].children.size(), 2u);

    EXPECT_TRUE(SchemaOf("NoSuchComponent").empty());
}

}  // namespace
}  // namespace lr::editor::test
