// Bad level files stop the load with one message naming the file, the JSON path and the fault,
// and leave the scene as it was.
#include <gtest/gtest.h>

#include "platform/core/context.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"
#include "tests/platform/level_test_components.hpp"

namespace lr {
namespace {

// The level text is passed in directly beside this name; the tests expect the name, followed by a
// colon and a space, at the start of the messages.
constexpr const char* kFile = "levels/bad.json";

// A small valid level: a template and two objects, one of them an instance.
LevelJson ValidLevel() {
    // The field cases address this text by position: /templates/0 is Crate, /objects/0 is Ground
    // with its components, /objects/1 is the instance Crate 1. Reordering or dropping an entry
    // moves those pointers to something else. Ground names Crate through "spawn" and Crate 1
    // through "template", so a test that replaces the template list has to keep a template of that
    // name.
    return LevelJson::parse(R"({
      "format": "lootrun-level", "version": 1,
      "layers": [[0, "Default"], [8, "Walkable"]], "ignoredCollisions": [],
      "navigation": {"agentRadius": 0.4}, "render": {"skyMaterial": ""},
      "templates": [{"name": "Crate", "components": {"Everything": {"rows": 2}}}],
      "objects": [
        {"name": "Ground", "layer": "Walkable",
         "components": {"Everything": {"rows": 3, "target": "Ground", "spawn": "Crate", "kind": "Beta"}}},
        {"template": "Crate", "name": "Crate 1"}
      ]})");
}

// Base of the plain tests and, through LevelBadField, of the table of field cases. The checks that
// hold for any failed load sit in LoadFails, so a test adds just what is particular to its own
// message.
class LevelBadInput : public ::testing::Test {
protected:
    // GoogleTest calls this before each test, so the registration is repeated within one run of
    // the program and has to bear that.
    void SetUp() override { level_test::RegisterTestComponents(); }

    // Loads `text` into a context that already has a layer name; the failed load must keep it.
    std::string LoadFails(const std::string& text) {
        // A new context for each call means that an object or template found afterwards can only
        // come from the load that failed.
        Context ctx;
        // ValidLevel names layers 0 and 8 and leaves 5 alone, so this name is lost if a failing
        // load clears or replaces the layer table.
        ctx.layers().SetName(5, "Before");
        std::string error;
        // The checks here are EXPECT and not ASSERT because ASSERT returns without a value, which
        // does not compile in a function that returns a string. The caller still gets the message
        // after a check has failed.
        EXPECT_FALSE(LoadLevelText(ctx, text, kFile, error));
        EXPECT_EQ(ctx.scene().ObjectCount(), 0u) << "half-loaded objects left behind";
        EXPECT_TRUE(ctx.scene().templates().empty()) << "half-loaded templates left behind";
        EXPECT_EQ(ctx.layers().NameOf(5), "Before");
        // ValidLevel calls layer 8 "Walkable". A loader that applied the layers before it met a
        // fault further on, such as in an object, would leave that name here.
        EXPECT_EQ(ctx.layers().NameOf(8), "");
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        return error;
    }
};

// Guards the field cases: they change one place of this level, so their faults mean something only
// while the unchanged level loads.
TEST_F(LevelBadInput, ValidBaseLoads) {
    Context ctx;
    std::string error;
    // Stops the test on failure, since looking up an object in a scene that was not loaded would
    // just add a second, misleading failure.
    ASSERT_TRUE(LoadLevelText(ctx, ValidLevel().dump(), kFile, error)) << error;
    EXPECT_NE(ctx.scene().FindByPath("Crate 1"), nullptr);
}

// One change to ValidLevel and the message it must cause. LevelBadField runs one test for each
// entry of kFieldCases.
struct FieldCase {
    const char* what;
    // A JSON pointer, in which "/" separates the steps and a "/" inside a key is written "~1":
    // "a~1b" means the key "a/b".
    const char* pointer;       // where the valid level is changed
    const char* value;         // the JSON put there
    const char* fault;         // words the message must hold
    // Left null when the fault sits at the changed place itself. With points set to [[1, 2, 3],
    // [1, 2]] the change is at ".../points" but the short vector is at ".../points/1", so that
    // longer path is given here.
    const char* at = nullptr;  // the path the message names, when deeper than `pointer`
};

// LevelBadInput already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class LevelBadField : public LevelBadInput, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(LevelBadField, NamesFilePathAndFault) {
    const FieldCase& c = GetParam();
    LevelJson doc = ValidLevel();
    // On a document that is not const, indexing by pointer creates the members that are missing,
    // so a case can add a key as well as replace one. For ".../entry/count" the library first
    // makes "entry" and then "count" in it.
    doc[LevelJson::json_pointer(c.pointer)] = LevelJson::parse(c.value);
    // The level goes back to text before it is loaded, so a number reaches the loader as the
    // library prints it: the case that writes 1e300 expects "found 1e+300".
    const std::string error = LoadFails(doc.dump());
    const std::string at = c.at != nullptr ? c.at : c.pointer;
    // rfind with position 0 can match only at the start of the string, so this asks whether the
    // message begins with file and path. A path somewhere later in the message does not count.
    EXPECT_EQ(error.rfind(std::string(kFile) + ": " + at + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
}

// Several values sit just past an edge. Rows 0 and 301 are the neighbours of the range 1 to 300,
// and 4294967296 is 2^32, one more than 32 unsigned bits hold. 1e39 is above the largest float
// (about 3.4e38), though a double holds it. 1e-50 is positive as a double but becomes 0 as a
// float, so the check for a positive divisor has to look at the narrowed value.
const FieldCase kFieldCases[] = {
    {"unknown component", "/objects/0/components/NoSuchThing", "{}", "unknown component \"NoSuchThing\""},
    {"unknown field", "/objects/0/components/Everything/bogus", "1", "unknown field \"bogus\""},
    {"unknown field with a line break", "/objects/0/components/Everything/two\nlines", "1",
     "unknown field \"two\\nlines\"", "/objects/0/components/Everything/two\\nlines"},
    {"unknown object key", "/objects/0/colour", "1", "unknown field \"colour\""},
    {"wrong type", "/objects/0/components/Everything/rows", "\"three\"", "wrong type"},
    {"fraction for a count", "/objects/0/components/Everything/rows", "2.5",
     "wrong type: expected a whole number, found 2.5"},
    {"fraction for a count in an exponent", "/objects/0/components/Everything/rows", "1e300",
     "expected a whole number, found 1e+300"},
    {"wrong vector length", "/objects/0/components/Everything/offset", "[1, 2]", "wrong type"},
    {"list entry of the wrong type", "/objects/0/components/Everything/points", "[[1, 2, 3], [1, 2]]",
     "wrong type", "/objects/0/components/Everything/points/1"},
    {"reference to nowhere", "/objects/0/components/Everything/target", "\"Nowhere/At all\"",
     "points nowhere"},
    {"count below the range", "/objects/0/components/Everything/rows", "0", "outside the range 1 to 300"},
    {"count above the range", "/objects/0/components/Everything/rows", "301", "outside the range 1 to 300"},
    {"count in a nested record", "/objects/0/components/Everything/entry/count", "0",
     "outside the range 1 to 300"},
    {"missing template of an instance", "/objects/1/template", "\"Gone\"", "missing template \"Gone\""},
    {"missing template of a field", "/objects/0/components/Everything/spawn", "\"Gone\"",
     "missing template \"Gone\""},
    {"template that names itself", "/templates/0/components/Everything/spawn", "\"Crate\"",
     "template \"Crate\" would hold itself (Crate -> Crate)"},
    {"unknown enumeration name", "/objects/0/components/Everything/kind", "\"Delta\"",
     "unknown enumeration value"},
    {"zero divisor", "/objects/0/components/Everything/levelTime", "0", "not positive"},
    {"negative divisor", "/objects/0/components/Everything/levelTime", "-2.5", "not positive"},
    {"tiny divisor that narrows to zero", "/objects/0/components/Everything/levelTime", "1e-50",
     "not positive"},
    {"float out of range", "/objects/0/components/Everything/offset", "[1e39, 0, 0]", "out of range",
     "/objects/0/components/Everything/offset/0"},
    {"bad navigation setting", "/navigation/cellSize", "0", "not positive"},
    {"unknown navigation setting", "/navigation/speed", "1", "unknown field \"speed\""},
    {"unknown layer", "/objects/0/layer", "\"Lava\"", "unknown layer"},
    {"name with a slash", "/objects/0/name", "\"a/b\"", "contains \"/\""},
    {"unknown template override", "/objects/1/components/Missing", "{}", "no component \"Missing\""},
    {"not a level", "/format", "\"something-else\"", "not a level file"},
    {"integer overflow", "/objects/0/components/Everything/rows", "4294967296", "out of range"},
    {"float out of range in a list entry", "/objects/0/components/Everything/points",
     "[[1, 2, 3], [0, 1e39, 0]]", "out of range", "/objects/0/components/Everything/points/1/1"},
    {"unknown key of an instance", "/objects/1/colour", "1", "unknown field \"colour\""},
    {"escaped key", "/objects/0/components/Everything/a~1b", "1", "unknown field \"a/b\"",
     "/objects/0/components/Everything/a~1b"},
};

// The last argument makes the test name from the case's description. GoogleTest accepts letters,
// digits and underscores there and requires the names to differ, so two cases must not have
// descriptions that become equal: "wrong type" gives "wrong_type".
INSTANTIATE_TEST_SUITE_P(Faults, LevelBadField, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& param) {
                             std::string name;
                             for (const char* p = param.param.what; *p != '\0'; ++p) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

struct TextCase {
    const char* what;
    // A std::string rather than a pointer, because some texts hold zero bytes and others are built
    // at run time.
    std::string text;
    const char* fault;
};

TEST_F(LevelBadInput, UnreadableTextNamesFileAndPosition) {
    // Texts with a zero byte are given their length, or they would end at that byte: 9 for the
    // garbage, 6 for the UTF-16 text. The garbage is written as two literals because "\x7fE" would
    // take the E as another hexadecimal digit. The bare 42 is sound JSON, so its fault comes from
    // the level reader and not from the syntax check.
    const TextCase cases[] = {
        {"not JSON", "{\"format\": \"lootrun-level\", ", "not JSON"},
        {"binary garbage",
         std::string("\x7f"
                     "ELF\x00\xff\xfe\x01\x02",
                     9),
         "not JSON"},
        {"invalid UTF-8 in a string", "{\"format\": \"\xff\xfe\"}", "not JSON"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "nesting deeper than 64"},
        {"UTF-16 text", std::string("\xff\xfe{\x00\"\x00", 6), "UTF-16"},
        {"a comma too many", "{\"format\": \"lootrun-level\",\n \"version\": 1,\n}",
         "line 3, column 1: not JSON: expected a member name in double quotes, found '}'"},
        {"empty file", "", "not JSON"},
        {"number too large for a double", "{\"format\": 33e316}", "not JSON"},
        {"a bare number", "42", "wrong type"},
    };
    for (const TextCase& c : cases) {
        const std::string error = LoadFails(c.text);
        EXPECT_EQ(error.rfind(std::string(kFile) + ": ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
        // Each message says where (a JSON path, or a line and column) in the game's own words.
        EXPECT_TRUE(error.find(": /") != std::string::npos || error.find(": line ") != std::string::npos)
            << c.what << ": " << error;
        // The JSON library starts its exception texts with "[json.exception."; finding that here
        // means one was passed on unchanged.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << c.what << ": " << error;
    }
}

// Deep nesting is refused before anything is built, wherever it sits and whatever follows it:
// the JSON library copies a nested value recursively when the object holding it grows, so an
// unguarded parse of these overflows the stack.
TEST_F(LevelBadInput, DeepNestingIsRefusedWhereverItSits) {
    // Far past the limit of 64. The arrays take 400,000 characters; the objects, at a quarter of
    // the depth, are 50,000 levels of {"a": and take 300,001.
    constexpr size_t kDeep = 200'000;
    const std::string arrays = std::string(kDeep, '[') + std::string(kDeep, ']');
    std::string objects;
    for (size_t i = 0; i < kDeep / 4; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + std::string(kDeep / 4, '}');
    // Ends in a comma, so a case can go on with the next member straight away.
    const std::string head = "{\"format\": \"lootrun-level\", \"version\": 1, ";
    const TextCase cases[] = {
        {"arrays in an unknown key, another key after", "{\"a\": " + arrays + ", \"b\": 1}", ""},
        {"objects in an unknown key, another key after", "{\"a\": " + objects + ", \"b\": 1}", ""},
        {"arrays in the object list, another key after",
         head + "\"objects\": " + arrays + ", \"templates\": []}", ""},
        {"objects as a component's field",
         head +
             "\"objects\": [{\"name\": \"x\", \"components\": "
             "{\"Everything\": {\"entry\": " +
             objects + "}}}], \"render\": {}}",
         ""},
        {"objects in the template list", head + "\"templates\": [" + objects + "]}", ""},
    };
    for (const TextCase& c : cases) {
        const std::string error = LoadFails(c.text);
        EXPECT_EQ(error.rfind(std::string(kFile) + ": line 1, column ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find("nesting deeper than 64 levels"), std::string::npos) << c.what << ": " << error;
    }
}

// Templates that name each other in a circle would own each other and never be freed (the leak
// checker of the sanitizer build reports any that are): the field that closes the circle is named.
TEST_F(LevelBadInput, TemplatesThatHoldThemselvesAreRefused) {
    struct Case {
        const char* what;
        // A list of pairs, not a map, because the order decides the index in the expected path:
        // the third pair becomes /templates/2.
        std::vector<std::pair<const char*, const char*>> spawns;  // template -> the template it names
        const char* at;
        const char* chain;
    };
    // A circle is reported once, from the first of its templates in the file. In the last case
    // Crate and Barrel lead to the circle without being part of it, so the path and the chain
    // start at Box.
    const Case cases[] = {
        {"two in a circle",
         {{"Crate", "Barrel"}, {"Barrel", "Crate"}},
         "/templates/0/components/Everything/spawn",
         "template \"Crate\" would hold itself (Crate -> Barrel -> Crate)"},
        {"three in a circle",
         {{"Crate", "Barrel"}, {"Barrel", "Box"}, {"Box", "Crate"}},
         "/templates/0/components/Everything/spawn",
         "(Crate -> Barrel -> Box -> Crate)"},
        {"a circle beside a chain",
         {{"Crate", "Barrel"}, {"Barrel", "Box"}, {"Box", "Box"}},
         "/templates/2/components/Everything/spawn",
         "template \"Box\" would hold itself (Box -> Box)"},
    };
    for (const Case& c : cases) {
        LevelJson doc = ValidLevel();
        // Drops the template of ValidLevel. The objects still refer to Crate, which is why each
        // case defines one; otherwise a missing template could be the fault.
        doc["templates"] = LevelJson::array();
        for (const auto& [name, spawn] : c.spawns) {
            // The doubled braces matter: the library reads a list of pairs as an object, while a
            // single {"spawn", spawn} would become an array of two strings.
            doc["templates"].push_back(
                {{"name", name}, {"components", {{"Everything", {{"spawn", spawn}}}}}});
        }
        const std::string error = LoadFails(doc.dump());
        EXPECT_EQ(error.rfind(std::string(kFile) + ": " + c.at + ": ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.chain), std::string::npos) << c.what << ": " << error;
    }
    // A chain without a circle loads.
    LevelJson doc = ValidLevel();
    // Barrel names Crate and Crate names nothing, so the chain ends. Crate is also used by Ground
    // and by Crate 1, which shows that being named several times is no circle.
    doc["templates"].push_back({{"name", "Barrel"}, {"components", {{"Everything", {{"spawn", "Crate"}}}}}});
    Context ctx;
    std::string error;
    EXPECT_TRUE(LoadLevelText(ctx, doc.dump(), kFile, error)) << error;
}

TEST_F(LevelBadInput, HugeFilesAreRefusedBeforeParsing) {
    // One byte over the limit, and nothing but blanks. If it were parsed, the fault would be that
    // the file holds no JSON value, so "larger than" shows that the size was checked first.
    const std::string huge(kMaxLevelFileBytes + 1, ' ');
    const std::string error = LoadFails(huge);
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST_F(LevelBadInput, InstanceBombsAreRefused) {
    // A few lines that would copy a large template a million times.
    LevelJson doc = ValidLevel();
    LevelJson big = LevelJson::parse(R"({"name": "Big", "children": []})");
    // With its 2,000 children, one copy of Big makes 2,001 objects. The 300 instances below would
    // make 600,300.
    for (int i = 0; i < 2000; ++i) {
        big["children"].push_back(LevelJson{{"name", "c" + std::to_string(i)}});
    }
    doc["templates"].push_back(big);
    for (int i = 0; i < 300; ++i) {
        // The names differ, so the number of objects is the fault under test and not a repeated
        // name.
        doc["objects"].push_back(LevelJson{{"template", "Big"}, {"name", "b" + std::to_string(i)}});
    }
    const std::string error = LoadFails(doc.dump());
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
    // The path has to lead to an instance in the object list, where the copies are asked for, and
    // not to the template, which is acceptable by itself.
    EXPECT_NE(error.find("/objects/"), std::string::npos) << error;
}

}  // namespace
}  // namespace lr
