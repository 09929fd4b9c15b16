#include "platform/level/file_scene_source.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "platform/level/level_json.hpp"

namespace lr {

bool FileSceneSource::Open(const std::string& buildFilePath, std::string& error) {
    scenes_.clear();
    std::string text;
    if (!ReadLevelFileText(buildFilePath, text, error)) {
        return false;
    }
    LevelJson doc;
    if (!ParseJsonText(text, buildFilePath, kMaxLevelJsonDepth, doc, error)) {
        return false;
    }
    const auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
    if (!doc.is_object() || doc.size() != 1 || scenes == doc.end() || !scenes->is_array()) {
        error = fmt::format("{}: /: a build file holds exactly {{\"scenes\": [file, ...]}}", buildFilePath);
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(buildFilePath).parent_path();
    std::vector<std::string> paths;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const LevelJson& entry = (*scenes)[i];
        const std::string where = fmt::format("{}: /scenes/{}", buildFilePath, i);
        if (!entry.is_string()) {
            error = where + ": wrong type: expected a file name";
            return false;
        }
        const std::filesystem::path name(entry.get<std::string>());
        // Scene files live beside the build file: no folders, no way out of it.
        if (name.empty() || name.has_parent_path() || name.is_absolute() || name == "." || name == "..") {
            error = OneLineMessage(
                fmt::format("{}: \"{}\" must be a file name beside the build file", where, name.string()));
            return false;
        }
        paths.push_back((folder / name).string());
    }
    scenes_ = std::move(paths);
    return true;
}

bool FileSceneSource::LoadScene(Context& context, size_t index, std::string& error) {
    if (index >= scenes_.size()) {
        error = fmt::format("no scene at position {} of the build's scene list", index);
        return false;
    }
    return LoadLevelFile(context, scenes_[index], error, options);
}

}  // namespace lr
