// The check every JSON text passes before it is parsed: the nesting limit (brackets inside strings
// do not count, however the strings escape their quotes, and the scan stops where the limit is
// passed), the faults it names in the game's own words with their line and column, and that it
// accepts exactly what the JSON library parses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/level/json_syntax.hpp"
#include "platform/level/level_json.hpp"

namespace lr {
namespace {

// A text and the exact depth of its deepest bracket. A value without brackets has depth 0.
struct DepthCase {
    const char* text;
    int depth;
};

TEST(JsonSyntax, CountsOnlyBracketsOutsideStrings) {
    // In the second text the outer array is level 1, the object 2, the array under "a" 3 and the
    // empty object 4. The raw literals hand their backslashes to the check unchanged, so \" there
    // is a JSON escape and not a C++ one.
    const DepthCase cases[] = {
        {"1", 0},
        {"[[1], {\"a\": [{}]}]", 4},
        {R"(["[[[{{"])", 1},
        {R"(["say \"[[\" twice"])", 1},              // escaped quotes stay inside the string
        {R"(["ends in a backslash \\", [[]]])", 3},  // an escaped backslash before the closing quote
        {R"(["\\\"[", "]"])", 1},                    // three backslashes: the quote is still escaped
        {R"({"a": "}}}", "b": {"c": "{"}})", 2},
    };
    for (const DepthCase& c : cases) {
        JsonSyntaxFault fault;
        EXPECT_TRUE(CheckJsonSyntax(c.text, c.depth, fault)) << c.text << ": " << fault.what;
        // Passing at the depth and failing at one less pins the count from both sides; a check
        // that counted too few or too many levels would miss one of the two. Depth 0 has no
        // smaller limit to try.
        if (c.depth > 0) {
            EXPECT_FALSE(CheckJsonSyntax(c.text, c.depth - 1, fault)) << c.text;
            EXPECT_TRUE(fault.tooDeep) << c.text << ": " << fault.what;
        }
    }
}

TEST(JsonSyntax, StopsAtTheBracketThatPassesTheLimit) {
    JsonSyntaxFault fault;
    // The three brackets in the string are skipped. Those outside it open at offsets 0, 8, 9 and
    // 10, so the fourth level starts at offset 10. The offset counts from 0 and the column from 1,
    // hence 11.
    EXPECT_FALSE(CheckJsonSyntax(R"(["[[[", [[[[]]]]])", 3, fault));
    EXPECT_TRUE(fault.tooDeep);
    EXPECT_EQ(fault.offset, 10u);
    EXPECT_EQ(fault.column, 11u);
    EXPECT_EQ(fault.what, "nesting deeper than 3 levels");
    // A bracket inside a string that never closes is not nesting: the string is the fault.
    EXPECT_FALSE(CheckJsonSyntax(R"([[ "never closed [[[[)", 2, fault));
    EXPECT_FALSE(fault.tooDeep);
    EXPECT_EQ(fault.what, "a string that never ends (no closing '\"')");
}

TEST(JsonSyntax, CountsTheItemsOfEachArrayAndObjectInTheOrderTheyOpen) {
    JsonSyntaxFault fault;
    std::vector<uint32_t> counts;
    // Each opening bracket takes the next place in the list, before anything inside it. The outer
    // array has 5 items, [] has 0, the object has 2 and its array 2, {} has 0, [[3]] and [3] have
    // 1 each, and the last object has 2, because a repeated key is counted each time it is
    // written.
    ASSERT_TRUE(CheckJsonSyntax(R"([1, [], {"a": [2, "],["], "b": {}}, [[3]], {"a": 1, "a": 2}])", 64, fault,
                                &counts));
    EXPECT_EQ(counts, (std::vector<uint32_t>{5, 0, 2, 2, 0, 1, 1, 2}));
    // The vector still holds the eight counts from above. A lone number opens no bracket, so an
    // empty result shows that the old counts are cleared and not added to.
    ASSERT_TRUE(CheckJsonSyntax("7", 64, fault, &counts));
    EXPECT_TRUE(counts.empty());
}

struct FaultCase {
    const char* what;
    std::string text;
    // Line and column count from 1. At the end of the text they point just past the last
    // character: the 11 characters of the "cut short" case give column 12.
    size_t line;
    size_t column;
    // Compared as a whole, unlike the fragments the level tests search for, so a change of wording
    // in the check has to be repeated here.
    const char* message;
};

TEST(JsonSyntax, NamesTheFaultWithItsLineAndColumn) {
    const FaultCase cases[] = {
        {"empty", "", 1, 1, "the file holds no JSON value"},
        {"only blanks", " \n\t ", 2, 3, "the file holds no JSON value"},
        {"cut short", "{\"a\": [1, 2", 1, 12,
         "expected ',' or ']' after an array item, found the end of the file"},
        {"missing comma", "{\"a\": 1\n \"b\": 2}", 2, 2,
         "expected ',' or '}' after a member, found a string"},
        {"trailing comma", "[1, 2,]", 1, 7, "expected a value, found ']'"},
        {"comma in an object", "{\"a\": 1,}", 1, 9, "expected a member name in double quotes, found '}'"},
        {"bare key", "{a: 1}", 1, 2, "expected a member name in double quotes or '}', found 'a'"},
        {"missing colon", "{\"a\" 1}", 1, 6, "expected ':' after the member name, found '1'"},
        {"wrong closer", "[1}", 1, 3, "expected ',' or ']' after an array item, found '}'"},
        {"second value", "{} {}", 1, 4, "expected the end of the file after the value, found '{'"},
        {"misspelt literal", "[tru]", 1, 2,
         "expected a value or ']', found 'tru' (a value is a string, a number, true, false, null, an array "
         "or an object)"},
        {"leading zero", "[01]", 1, 2, "a number cannot start with 0 unless it is 0 (no leading zeros)"},
        {"bare point", "[1.]", 1, 4, "a number needs a digit after '.', found ']'"},
        {"bare minus", "[-]", 1, 2, "a number needs a digit after '-', found ']'"},
        {"empty exponent", "[1e+]", 1, 5, "a number needs a digit in its exponent, found ']'"},
        {"overflowing number", "[33e316]", 1, 2, "the number 33e316 is too large"},
        {"bad escape", "[\"a\\qb\"]", 1, 4,
         "invalid escape \\q in a string (escapes are \\\" \\\\ \\/ \\b \\f \\n \\r \\t and \\uXXXX)"},
        {"short unicode escape", "[\"\\u12\"]", 1, 3,
         "\\u in a string must be followed by four hexadecimal digits"},
        {"lone first surrogate", "[\"\\ud800x\"]", 1, 3,
         "\\uD800 in a string is the first half of a surrogate pair without its second half"},
        {"lone second surrogate", "[\"\\udc00\"]", 1, 3,
         "\\uDC00 in a string is the second half of a surrogate pair without its first half"},
        {"raw line break", "[\"a\nb\"]", 1, 4,
         "control character U+000A inside a string (write it as an escape such as \\n)"},
        {"overlong UTF-8", "[\"\xc0\xaf\"]", 1, 3,
         "byte 0xC0 inside a string is not valid UTF-8 (level files are UTF-8 text)"},
        {"UTF-8 surrogate", "[\"\xed\xa0\x80\"]", 1, 3,
         "byte 0xED inside a string is not valid UTF-8 (level files are UTF-8 text)"},
        {"cut-off UTF-8", "[\"\xe2\x82\"]", 1, 3,
         "byte 0xE2 inside a string is not valid UTF-8 (level files are UTF-8 text)"},
        {"columns count characters", "[\"\xc3\xa9\xc3\xa9\", x]", 1, 8,
         "expected a value, found 'x' (a value is a string, a number, true, false, null, an array or an "
         "object)"},
        {"UTF-16", "\xff\xfe[\x00]\x00", 1, 1, "the file is UTF-16 text; level files are UTF-8"},
        {"binary",
         std::string("\x7f"
                     "ELF\x00",
                     5),
         1, 1,
         "expected a value, found byte 0x7F (a value is a string, a number, true, false, null, an array or "
         "an "
         "object)"},
    };
    for (const FaultCase& c : cases) {
        JsonSyntaxFault fault;
        // None of these texts comes near 64 levels, so the depth limit cannot hide the fault that
        // is being tested, and tooDeep has to stay false.
        EXPECT_FALSE(CheckJsonSyntax(c.text, 64, fault)) << c.what;
        EXPECT_EQ(fault.what, c.message) << c.what;
        EXPECT_EQ(fault.line, c.line) << c.what;
        EXPECT_EQ(fault.column, c.column) << c.what;
        EXPECT_FALSE(fault.tooDeep) << c.what;
    }
}

// Whatever the check passes the library parses, and what it refuses the library refuses too
// (numbers too large for a double included).
// Numbers are read to the bit as strtod reads them, whether or not they take the exact shortcut:
// at its edges (2^53, 1e22, nineteen digits, signed zeros, leading zeros) and past them, and over
// a sweep of short decimals as levels write them.
TEST(JsonNumberValue, GivesWhatStrtodGives) {
    // Calls the number reader directly, without the syntax check, so a text such as "00.5e1",
    // which JSON does not allow, can still test the handling of leading zeros. 9007199254740993 is
    // 2^53 + 1, the first whole number a double cannot hold, and 1e22 is the largest power of ten
    // it holds exactly; beyond these, rounding has to match that of strtod.
    std::vector<std::string> texts = {
        "0",
        "-0",
        "-0.0",
        "0e400",
        "-0E-5",
        "0.000",
        "1",
        "-1",
        "0.1",
        "-0.3",
        "4.35",
        "1.7",
        "0.001",
        "00.5e1",
        "123.456e-5",
        "1E+2",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "9.5e21",
        "9007199254740992",
        "9007199254740993",
        "-9007199254740993e-3",
        "1234567890123456789",
        "12345678901234567890",
        "0.12345678901234567890",
        "1.00000000000000000001",
        "8.988465674311579e307",
        "1.7976931348623157e308",
        "2.2250738585072014e-308",
        "5e-324",
        "1e-400",
        "2.5e-10",
        "3.14159265358979323846",
        "1e00000000000000000000000005",
    };
    // Short decimals with up to eight digits and every point and scale a level may write.
    uint64_t state = 0x9e3779b97f4a7c15ULL;
    // The start value is fixed, so each run tests the same 20,000 texts and a failure can be
    // repeated.
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps at 2^64, which the language defines; this step relies on it.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const uint64_t digits = (state >> 20) % 100000000;
        const int point = static_cast<int>((state >> 12) % 9);
        // The cast to int comes before the subtraction, because the remainder, 0 to 60, is
        // unsigned and would wrap below 30. The exponent runs from -30 to 30, on both sides of the
        // 22 where powers of ten stop being exact.
        const int exponent = static_cast<int>((state >> 4) % 61) - 30;
        std::string text = std::to_string(digits);
        // The point is counted from the right: digits 1234 with point 2 become "12.34". When the
        // point is not smaller than the number of digits, the number stays whole.
        if (point < static_cast<int>(text.size())) {
            text.insert(text.size() - static_cast<size_t>(point), ".");
            if (text.front() == '.') {
                text.insert(text.begin(), '0');
            }
        }
        // The two lowest bits choose the sign and the exponent. In this generator they pass
        // through their four combinations in every four steps, so plain, negative, scaled and
        // negative scaled numbers come up equally often.
        if ((state & 1) != 0) {
            text = "-" + text;
        }
        if ((state & 2) != 0) {
            text += "e" + std::to_string(exponent);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double expected = std::strtod(text.c_str(), nullptr);
        const double got = JsonNumberValue(text);
        uint64_t expectedBits = 0;
        uint64_t gotBits = 0;
        // The bits are compared because == takes 0.0 and -0.0 as equal, which would hide a lost
        // sign. Copying with memcpy is a defined way to read them, while a pointer cast is not.
        std::memcpy(&expectedBits, &expected, sizeof expected);
        std::memcpy(&gotBits, &got, sizeof got);
        EXPECT_EQ(gotBits, expectedBits) << text;
    }
}

TEST(JsonSyntax, AgreesWithTheLibrary) {
    // The part above "Refused" holds texts on the edge of what is allowed: a whole number of 2^64,
    // which no integer type here holds, 1e-400, which becomes 0, and a byte order mark before the
    // value. The part below has the mark cut short and forms that other languages allow, such as
    // +1, .5 and single quotes.
    const std::string texts[] = {
        "0",
        "-0.5e-3",
        "1E+2",
        "18446744073709551616",
        "1e-400",
        "\"\\u00e9\\ud83d\\ude00\\/\"",
        "\xef\xbb\xbf{\"bom\": true}",
        "{\"a\": [true, false, null, {}, []]}",
        " [ 1 , 2 ] \n",
        "\"caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac\"",
        // Refused:
        "",
        "[1,]",
        "{\"a\":1,}",
        "01",
        "1.",
        ".5",
        "+1",
        "NaN",
        "Infinity",
        "[1e999]",
        "\"\t\"",
        "'a'",
        "[\"\\x41\"]",
        "\"\xf4\x90\x80\x80\"",
        "\"\xc1\xbf\"",
        "\xef\xbb",
        "nul",
        "{\"a\"}",
        "[1 2]",
    };
    // The two answers are compared with each other and not with a fixed expectation, so a text
    // moved between the two parts of the list is still tested rightly.
    for (const std::string& text : texts) {
        JsonSyntaxFault fault;
        const bool checked = CheckJsonSyntax(text, 64, fault);
        bool parsed = true;
        try {
            const LevelJson doc = LevelJson::parse(text);
            EXPECT_FALSE(doc.is_discarded());
        } catch (const LevelJson::exception&) {
            parsed = false;
        }
        EXPECT_EQ(checked, parsed) << text << ": " << fault.what;
    }
}

TEST(ParseJsonText, NamesTheFileAndNeverTheLibrarysCodes) {
    LevelJson doc;
    std::string error;
    EXPECT_TRUE(ParseJsonText("{\"a\": [1]}", "levels/x.json", 64, doc, error)) << error;
    EXPECT_EQ(doc["a"][0], 1);
    // The closing brace is the ninth character. A syntax fault gets "not JSON:" between the
    // position and the reason; the depth fault further down goes without it, as such a text may be
    // sound JSON.
    EXPECT_FALSE(ParseJsonText("{\"a\": [1}", "levels/x.json", 64, doc, error));
    EXPECT_EQ(
        error,
        "levels/x.json: line 1, column 9: not JSON: expected ',' or ']' after an array item, found '}'");
    // The limit is an argument, so the message has to name the 3 given here and not the 64 used
    // for levels.
    EXPECT_FALSE(ParseJsonText("[[[[]]]]", "levels/x.json", 3, doc, error));
    EXPECT_EQ(error, "levels/x.json: line 1, column 4: nesting deeper than 3 levels");
}

// Exactly the library's value: the same type at every place (unsigned, signed and double
// numbers apart), doubles to the bit, members in the same order.
::testing::AssertionResult SameDocument(const LevelJson& a, const LevelJson& b, const std::string& at = "/") {
    // Types come first because the library's == takes 1 and 1.0 as equal, and also signed and
    // unsigned numbers of the same value. Without this a number stored as the wrong type would go
    // unnoticed.
    if (a.type() != b.type()) {
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " against " << b.type_name();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        // Compares bytes for the sake of the sign of zero, which == ignores.
        if (std::memcmp(&x, &y, sizeof x) != 0) {
            return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
        }
    } else if (a.is_object() || a.is_array()) {
        // The loop below watches only the end of a. Equal sizes are what keeps j from running past
        // the end of b.
        if (a.size() != b.size()) {
            return ::testing::AssertionFailure() << at << ": " << a.size() << " items against " << b.size();
        }
        auto i = a.begin();
        auto j = b.begin();
        for (size_t n = 0; i != a.end(); ++i, ++j, ++n) {
            // key() is valid for objects alone, so array items are named by their number. The path
            // grows with each level: the first item under "a" is "/a/0/".
            const std::string place = at + (a.is_object() ? i.key() : std::to_string(n)) + "/";
            // Both sides are walked in step, so members in a different order show up here as
            // different keys even when the same keys are present.
            if (a.is_object() && i.key() != j.key()) {
                return ::testing::AssertionFailure() << place << ": key " << j.key() << " expected";
            }
            // The first difference is handed up unchanged, so the report names the innermost place
            // and not the containers around it.
            if (auto same = SameDocument(*i, *j, place); !same) {
                return same;
            }
        }
    } else if (a != b) {
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    }
    return ::testing::AssertionSuccess();
}

TEST(ParseJsonText, BuildsWhatTheLibraryBuilds) {
    // The whole numbers mark where the type changes: 18446744073709551615 is still unsigned and
    // one more is a double; -9223372036854775808 is still signed and one less is a double.
    // SameDocument checks the type, so both edges are held to the library's choice.
    const std::string texts[] = {
        "0",
        "-0",
        "-0.0",
        "7",
        "-7",
        "18446744073709551615",  // the largest unsigned
        "18446744073709551616",  // one more: a double
        "-9223372036854775808",  // the smallest signed
        "-9223372036854775809",  // one less: a double
        "123456789012345678901234567890",
        "-0.5e-3",
        "1E+2",
        "0.1",
        "2.5e-320",  // subnormal
        "1e-400",    // underflows to zero
        "[1.7976931348623157e308, 4.9e-324, 3.14159265358979323846264338327950288]",
        "\"\"",
        "\"\\u00e9\\ud83d\\ude00\\/ \\\" \\\\ \\b\\f\\n\\r\\t \\u0000 \\u07FF \\uFFFF\"",
        "\"caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac\"",
        "\xef\xbb\xbf{\"bom\": true}",
        "{\"a\": [true, false, null, {}, []], \"b\": {\"c\": [[], [{}]]}}",
        " [ 1 , 2 ] \n",
        "\t{ \"z\" : 1 ,\r\n \"a\" : 2 }",
        "{\"k\": 1, \"j\": [1], \"k\": {\"x\": 2}}",  // a repeated key: last value, first place
        "{\"a\": {\"b\": 1}, \"a\": []}",
    };
    for (const std::string& text : texts) {
        LevelJson doc;
        std::string error;
        // Ends the test at the first refusal, since the document would then not hold this text.
        ASSERT_TRUE(ParseJsonText(text, "x.json", 64, doc, error)) << text << ": " << error;
        EXPECT_TRUE(SameDocument(doc, LevelJson::parse(text))) << text;
    }
    // The shipped levels, which hold every kind of value the game writes.
    for (const char* name : {"game.json", "launcher.json", "build.json"}) {
        // Binary mode keeps the bytes of the file as they are, without translating line ends.
        std::ifstream in(std::string(LOOTRUN_SOURCE_DIR) + "/levels/" + name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as empty text. Stopping here reports that by name and
        // not as a JSON fault.
        ASSERT_FALSE(text.empty()) << name;
        LevelJson doc;
        std::string error;
        ASSERT_TRUE(ParseJsonText(text, name, 64, doc, error)) << error;
        EXPECT_TRUE(SameDocument(doc, LevelJson::parse(text))) << name;
    }
    // A number the library refuses is refused with the library's reason, and the document is left
    // as it was.
    LevelJson doc = {1, 2};
    std::string error;
    // The fault lies in the second item, after a valid first one. A parser that wrote into the
    // caller's document as it went would leave part of this array in it.
    EXPECT_FALSE(ParseJsonText("[1, 1e999]", "x.json", 64, doc, error));
    EXPECT_EQ(doc, LevelJson({1, 2}));
}

TEST(OneLineMessage, EscapesWhatIsNotOneLineOfValidText) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"two\nlines\tand a tab", "two\\nlines\\tand a tab"},
        {std::string("nul\0bell\x07", 9), "nul\\u0000bell\\u0007"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"overlong \xc0\xaf slash", "overlong \\xc0\\xaf slash"},
        {"stray \x80 continuation", "stray \\x80 continuation"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"cut off \xe2\x82", "cut off \\xe2\\x82"},
        {"too high \xf4\x90\x80\x80", "too high \\xf4\\x90\\x80\\x80"},
        {std::string("\xff\xfeU\x00", 4), "\\xff\\xfeU\\u0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OneLineMessage(c.in), c.out);
        // Holds because a backslash is not escaped itself: the "\n" made by the first call is
        // plain text to the second. A message can therefore pass through several layers that each
        // make it one line.
        EXPECT_EQ(OneLineMessage(OneLineMessage(c.in)), c.out) << "escaping twice changes nothing";
    }
}

}  // namespace
}  // namespace lr
