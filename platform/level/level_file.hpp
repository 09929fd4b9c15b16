#pragma once
// Level files: one JSON file per scene (objects, templates, physics layers, navigation bake and
// render settings). Loading is all or nothing: on any fault the scene is left as it was and the
// error names the file, the JSON path and the fault. Saving writes a canonical text, so a level
// loaded and saved unchanged is byte for byte the same file. Format: docs/LEVEL_FORMAT.md.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lr {

class Context;

struct LevelLoadOptions {
    // Authoring and checking: the level is built but no creation steps run, as in the editor.
    bool editMode = false;
};

struct LevelStats {
    size_t objects = 0;     // scene objects, children included (not template objects)
    size_t components = 0;  // components of scene objects, transforms excluded
    size_t templates = 0;
};

// Files larger than this are refused before parsing.
inline constexpr size_t kMaxLevelFileBytes = 64u * 1024u * 1024u;
// Deeper nesting of JSON arrays and objects is refused before parsing.
inline constexpr int kMaxLevelJsonDepth = 64;
// Objects a level may create, template objects and instance copies included; bounds memory for a
// hostile file whose few lines instantiate a large template many times, and for a generation
// asked for far too many.
inline constexpr size_t kMaxLevelObjects = 500'000;

// A level file's text parsed once, to be loaded any number of times: the boot's check of a scene
// and its play loads share one parse. Copies share the document, which is never changed.
class ParsedLevel {
public:
    bool empty() const { return doc_ == nullptr; }
    const std::string& fileName() const { return fileName_; }

private:
    friend bool ParseLevelText(std::string_view text, const std::string& fileName, ParsedLevel& out,
                               std::string& error);
    friend bool LoadParsedLevel(Context& context, const ParsedLevel& level, std::string& error,
                                const LevelLoadOptions& options, LevelStats* stats);
    std::string fileName_;
    std::shared_ptr<const nlohmann::ordered_json> doc_;
};

// Parses a level file's text (size and nesting guards first); false with the fault.
bool ParseLevelText(std::string_view text, const std::string& fileName, ParsedLevel& out, std::string& error);
// Adds a parsed scene to the context, as LoadLevelText does.
bool LoadParsedLevel(Context& context, const ParsedLevel& level, std::string& error,
                     const LevelLoadOptions& options = {}, LevelStats* stats = nullptr);

// Adds the scene in `text` to the context (layers, settings, templates, objects); `fileName` names
// it in messages. The caller unloads the previous scene first (Context::LoadSceneNow does).
bool LoadLevelText(Context& context, std::string_view text, const std::string& fileName, std::string& error,
                   const LevelLoadOptions& options = {}, LevelStats* stats = nullptr);
bool LoadLevelFile(Context& context, const std::string& path, std::string& error,
                   const LevelLoadOptions& options = {}, LevelStats* stats = nullptr);

// The context's current scene as canonical level text. False (with a message) when the scene
// holds something a level file cannot express, such as a reference whose path is not unique.
bool SaveLevelText(Context& context, std::string& text, std::string& error);
// Saves atomically: writes a temporary file beside `path` and renames it over the old file, so a
// failed save leaves the old file untouched.
bool SaveLevelFile(Context& context, const std::string& path, std::string& error);

// Writes `text` to `path` atomically: a temporary file beside it, then a rename. A path that is a
// symbolic link saves to the link's target (the link stays). The temporary file is locked while
// it is written, so a save clears those of earlier saves of the same file that were killed.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error);
// Reads a whole file, refusing ones above kMaxLevelFileBytes.
bool ReadLevelFileText(const std::string& path, std::string& text, std::string& error);
// True when the file can be read and holds exactly `text`, compared as it is read (no copy of the
// file is made). False for any difference or any trouble reading it.
bool LevelFileHoldsText(const std::string& path, std::string_view text);

}  // namespace lr
