#pragma once
// The build's scene list read from a build file (levels/build.json): position 0 is the launcher
// scene, position 1 the game scene. Each entry is a scene file beside the build file.
#include <map>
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
    // The same with other load options (a check in edit mode before playing).
    bool LoadScene(Context& context, size_t index, std::string& error, const LevelLoadOptions& loadOptions);

    // Serves the scene at `index` from `text` instead of its file: a level changed in memory.
    // Messages still name the file.
    void SetSceneText(size_t index, std::string text) { texts_[index] = std::move(text); }

    // Full paths of the scene files, in build order.
    const std::vector<std::string>& scenePaths() const { return scenes_; }
    LevelLoadOptions options;

private:
    std::vector<std::string> scenes_;
    std::map<size_t, std::string> texts_;
};

}  // namespace lr
