#pragma once
// The build's scene list read from a build file (levels/build.json): position 0 is the launcher
// scene, position 1 the game scene. Each entry is a scene file beside the build file. A scene file
// is parsed once and its parse kept: loading it again (the boot's check, then play, then every
// level reset) reads the file and reuses the parse while the text is the same.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/level/level_file.hpp"

namespace lr {

class FileSceneSource final : public SceneSource {
public:
    // Reads the build file; false with a message when it is missing or malformed, or when an entry
    // names a file outside the build file's folder.
    bool Open(const std::string& buildFilePath, std::string& error);

    size_t SceneCount() const override { return scenes_.size(); }
    bool LoadScene(Context& context, size_t index, std::string& error) override;
    // Reads every scene file now and loads from those texts from then on, so every run on this
    // source plays the levels as they were read, whatever happens to the files meanwhile.
    bool HoldTexts(std::string& error);
    // After HoldTexts: scene `index` plays from `text` instead, such as the level with authored
    // values changed in memory. Messages still name the file. False when no texts are held or
    // there is no such scene.
    bool SetSceneText(size_t index, std::string text);
    // The held text of a scene, or nullptr when texts are not held.
    const std::string* SceneText(size_t index) const {
        return held_ && index < kept_.size() ? &kept_[index].text : nullptr;
    }
    // Loads every scene in edit mode into a scratch context of its own, as `lootrun check` does:
    // false with the first scene's message that does not load. The parses are kept for the play
    // loads that follow. With a stamp folder, a scene whose very text this very build found sound
    // before is not built again to check it, and one found sound now is stamped there.
    bool CheckScenes(std::string& error);
    std::string checkStampFolder;
    // What a scene must hold beyond loading, by its place in the list (the game's own rules, which
    // the front ends set): "" when it holds, else "JSON-PATH: fault", reported after the file's
    // name. CheckScenes asks it of every scene it builds; a stamp taken with it also keys the
    // scene's place.
    std::function<std::string(Context& scene, size_t position)> sceneContract;
    // Scenes the last CheckScenes built to check (the others had a stamp), for tests and tools.
    size_t scenesBuiltToCheck() const { return builtToCheck_; }

    // Full paths of the scene files, in build order.
    const std::vector<std::string>& scenePaths() const { return scenes_; }
    LevelLoadOptions options;

private:
    struct Kept {
        std::string text;
        ParsedLevel level;
    };
    // The scene, parsed: its held text, or the file as it is now (the last parse is reused while
    // the file's text is unchanged).
    bool Parsed(size_t index, const ParsedLevel*& level, std::string& error);

    std::vector<std::string> scenes_;
    std::vector<Kept> kept_;  // by scene position
    bool held_ = false;       // kept texts are the scenes from now on; the files are not read again
    size_t builtToCheck_ = 0;
};

}  // namespace lr
