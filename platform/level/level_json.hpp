#pragma once
// JSON helpers of the level files: the document type, the one guarded way to parse, float values that print
// short and read back exactly, and the canonical text form.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lr {

// Key order is the order the writer chose, so the text is canonical without sorting.
using LevelJson = nlohmann::ordered_json;

// A fault in a level file at a JSON path ("/objects/3/components/CityBlock/rows").
class LevelError : public std::runtime_error {
public:
    LevelError(std::string jsonPath, const std::string& message)
        : std::runtime_error(message), jsonPath_(std::move(jsonPath)) {}
    const std::string& jsonPath() const { return jsonPath_; }

private:
    std::string jsonPath_;
};

// Every JSON text the game reads (scene files, the build list, replays, authored values) is
// parsed here: checked first without recursion (CheckJsonSyntax), so nesting deeper than
// `maxDepth` is refused before anything deep is built. False with one line naming `fileName`:
// "FILE: line L, column C: not JSON: expected ..." or "...: nesting deeper than 64 levels".
bool ParseJsonText(std::string_view text, const std::string& fileName, int maxDepth, LevelJson& doc,
                   std::string& error);

// A float as a JSON number whose text is the shortest that reads back to the same float.
LevelJson JsonFloat(float value);

// One JSON path step: "/key" with the JSON pointer escapes.
std::string JsonPathKey(const std::string& path, std::string_view key);
std::string JsonPathIndex(const std::string& path, size_t index);

// Where a value sits, spelt out only when a fault names it: a path, optionally with one key or
// index below it, or one key or index below another place. Loading reads tens of thousands of
// values and faults are rare, so the readers take one of these instead of building every value's
// path. It refers to the strings and places it was made from, which must outlive it: hand it down
// as an argument, never keep it.
class JsonPlace {
public:
    JsonPlace(const std::string& path) : base_(path) {}  // NOLINT(google-explicit-constructor)
    JsonPlace(const char* path) : base_(path) {}         // NOLINT(google-explicit-constructor)
    JsonPlace(const std::string& path, std::string_view key) : base_(path), key_(key), step_(Step::Key) {}
    JsonPlace(const std::string& path, size_t index) : base_(path), index_(index), step_(Step::Index) {}
    JsonPlace(const JsonPlace&) = default;
    JsonPlace& operator=(const JsonPlace&) = delete;

    JsonPlace Key(std::string_view key) const { return JsonPlace(this, key, 0, Step::Key); }
    JsonPlace Index(size_t index) const { return JsonPlace(this, {}, index, Step::Index); }
    std::string str() const;

private:
    enum class Step : uint8_t { None, Key, Index };
    JsonPlace(const JsonPlace* parent, std::string_view key, size_t index, Step step)
        : parent_(parent), key_(key), index_(index), step_(step) {}

    std::string_view base_;              // the path this place starts from, or
    const JsonPlace* parent_ = nullptr;  // the place it starts from
    std::string_view key_;
    size_t index_ = 0;
    Step step_ = Step::None;
};

// `text` with control characters written as \n, \t or \u00XX and bytes that are not valid UTF-8
// as \xNN, so a message quoting a hostile key stays one line of valid text.
std::string OneLineMessage(std::string_view text);

// Canonical text: two-space indents, keys in the document's order, and any value that fits in
// one short line written on one line. Ends with a newline.
std::string CanonicalJsonText(const LevelJson& doc);

}  // namespace lr
