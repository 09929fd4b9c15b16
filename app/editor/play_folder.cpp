/*
 * Builds a throwaway copy of a level's scene list with the editor's text in place of the edited
 * scene. Prepare first settles which scenes to copy, then makes the folder, writes the scenes and
 * finally the build list naming them. The folder lives until Remove, the next Prepare or
 * destruction.
 */
#include "app/editor/play_folder.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"

namespace lr::editor {

namespace fs = std::filesystem;

void PlayFolder::Remove() {
    // An empty path means no folder is owned, so repeated calls do nothing. The error code
    // overload keeps a failed delete from throwing out of the destructor.
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
        path_.clear();
    }
}

bool PlayFolder::Prepare(const std::string& levelPath, const std::string& levelText, std::string& error) {
    Remove();
    std::error_code ec;
    const fs::path level = fs::absolute(levelPath, ec);
    const fs::path buildFile = level.parent_path() / "build.json";
    std::vector<fs::path> scenes;
    FileSceneSource source;
    std::string ignored;
    bool listed = false;
    if (fs::is_regular_file(buildFile, ec) && source.Open(buildFile.string(), ignored)) {
        for (const std::string& scene : source.scenePaths()) {
            scenes.emplace_back(scene);
            // Compares the files themselves, so different spellings of one path still match.
            listed = listed || fs::equivalent(scene, level, ec);
        }
    }
    if (!listed) {
        // A build list that does not name this level is dropped entirely.
        scenes.assign(1, level);
    }

    std::string folder = (fs::temp_directory_path(ec) / "lootrun-play-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        error = fmt::format("cannot make a folder to play in: {}", std::strerror(errno));
        return false;
    }
    // Recorded only once mkdtemp has filled in the X's and made the folder, so Remove can clean up
    // after each later failure.
    path_ = folder;
    LevelJson names = LevelJson::array();
    for (const fs::path& scene : scenes) {
        // Scene files keep their names, so the build list reads as the level's own.
        const std::string name = scene.filename().string();
        std::string text;
        // The plain path comparison covers a level not yet on disk, for which equivalent reports
        // an error and false.
        if (fs::equivalent(scene, level, ec) || (!listed && scene == level)) {
            text = levelText;
        } else if (!ReadLevelFileText(scene.string(), text, error)) {
            Remove();
            return false;
        }
        if (!WriteFileAtomically((fs::path(path_) / name).string(), text, error)) {
            Remove();
            return false;
        }
        names.push_back(name);
    }
    LevelJson build = LevelJson::object();
    build["scenes"] = std::move(names);
    if (!WriteFileAtomically((fs::path(path_) / "build.json").string(), CanonicalJsonText(build), error)) {
        Remove();
        return false;
    }
    return true;
}

}  // namespace lr::editor
