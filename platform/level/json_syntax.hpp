#pragma once
// The check every JSON text the game reads passes before it is parsed: one pass, no recursion,
// memory bounded by the nesting limit. It refuses nesting deeper than the limit before anything
// deep is built (the JSON library copies nested values recursively, so a deep file would
// overflow the stack), and it says what is wrong in the game's own words, with the line and
// column, instead of the library's internal error codes. It accepts exactly the JSON the library
// parses (a UTF-8 byte order mark at the start included), so a text that passes parses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

struct JsonSyntaxFault {
    size_t offset = 0;  // byte where the fault was found
    size_t line = 1;    // 1-based
    size_t column = 1;  // 1-based, in characters (UTF-8 sequences count once)
    std::string what;   // "expected ',' or '}' after a member, found ']'"
    bool tooDeep = false;
};

// The double a JSON number's text stands for, read as the JSON library reads it (strtod: the
// nearest double, infinity when too large, zero or a subnormal when too small).
double JsonNumberValue(std::string_view digits);

// True when `text` holds exactly one JSON value nesting at most `maxDepth` arrays and objects;
// otherwise false with the first fault. With `itemCounts`, a sound text also leaves there how many
// items (elements or members) each array and object holds, in the order they open, so a parser
// can give each its room at once.
bool CheckJsonSyntax(std::string_view text, int maxDepth, JsonSyntaxFault& fault,
                     std::vector<uint32_t>* itemCounts = nullptr);

}  // namespace lr
