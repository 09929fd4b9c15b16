#pragma once
// The build's scene list read from a build file (levels/build.json): position 0 is the launcher
// scene, position 1 the game scene. Each entry is a scene file beside the build file.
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
    // Loads every scene in edit mode into a scratch context of its own: false with the first
    // scene's message that does not load.
    bool CheckScenes(std::string& error) const;

    // Full paths of the scene files, in build order.
    const std::vector<std::string>& scenePaths() const { return scenes_; }
    LevelLoadOptions options;

private:
    std::vector<std::string> scenes_;
    std::vector<std::string> texts_;  // parallel to scenes_ once held, else empty
};

}  // namespace lr
