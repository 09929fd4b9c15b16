#include "platform/level/file_scene_source.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "platform/core/build_stamp.hpp"
#include "platform/level/level_json.hpp"

namespace lr {

namespace {

constexpr const char* kStampPrefix = "checked";
constexpr size_t kKeptStamps = 16;
// The second hash of a scene's text starts from another basis than the first.
constexpr uint64_t kTextCheckBasis = 0x84222325cbf29ce4ULL;

}  // namespace

bool FileSceneSource::Open(const std::string& buildFilePath, std::string& error) {
    scenes_.clear();
    kept_.clear();
    held_ = false;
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
    kept_.assign(scenes_.size(), Kept{});
    return true;
}

bool FileSceneSource::Parsed(size_t index, const ParsedLevel*& level, std::string& error) {
    Kept& kept = kept_[index];
    // A file still holding the text of the kept parse is compared as it is read, without a copy.
    if (!kept.level.empty() && (held_ || LevelFileHoldsText(scenes_[index], kept.text))) {
        level = &kept.level;
        return true;
    }
    std::string text;
    if (held_) {
        text = kept.text;
    } else if (!ReadLevelFileText(scenes_[index], text, error)) {
        return false;
    }
    if (kept.level.empty() || text != kept.text) {
        ParsedLevel fresh;
        if (!ParseLevelText(text, scenes_[index], fresh, error)) {
            return false;
        }
        kept.text = std::move(text);
        kept.level = std::move(fresh);
    }
    level = &kept.level;
    return true;
}

bool FileSceneSource::CheckScenes(std::string& error) {
    builtToCheck_ = 0;
    for (size_t i = 0; i < scenes_.size(); ++i) {
        const ParsedLevel* level = nullptr;
        if (!Parsed(i, level, error)) {
            return false;
        }
        // The loader's rules are this build's code: a text is only ever known sound to the build
        // that checked it.
        std::vector<unsigned char> stamp;
        const bool stampable = !checkStampFolder.empty() &&
                               AppendBuildOf(reinterpret_cast<const void*>(&LoadParsedLevel), stamp);
        if (stampable) {
            const std::string& text = kept_[i].text;
            if (sceneContract) {
                // The contract depends on the scene's place: "contract", the position, then the text.
                const std::string place = "contract " + std::to_string(i) + "\n";
                stamp.insert(stamp.end(), place.begin(), place.end());
            }
            // The text by two hashes of it, not the text itself: the stamp's own hashes then run
            // over a few bytes instead of twice over the whole scene.
            const uint64_t digests[] = {HashLongBytes(text.data(), text.size()),
                                        HashLongBytes(text.data(), text.size(), kTextCheckBasis)};
            const auto* bytes = reinterpret_cast<const unsigned char*>(digests);
            stamp.insert(stamp.end(), bytes, bytes + sizeof digests);
            if (HasStamp(checkStampFolder, kStampPrefix, stamp)) {
                continue;
            }
        }
        ++builtToCheck_;
        Context scratch;
        LevelLoadOptions check = options;
        check.editMode = true;
        if (!LoadParsedLevel(scratch, *level, error, check)) {
            return false;
        }
        if (sceneContract) {
            if (const std::string fault = sceneContract(scratch, i); !fault.empty()) {
                error = OneLineMessage(fmt::format("{}: {}", scenes_[i], fault));
                return false;
            }
        }
        if (stampable) {
            WriteStamp(checkStampFolder, kStampPrefix, stamp, kKeptStamps);
        }
    }
    return true;
}

bool FileSceneSource::LoadScene(Context& context, size_t index, std::string& error) {
    if (index >= scenes_.size()) {
        error = fmt::format("no scene at position {} of the build's scene list", index);
        return false;
    }
    const ParsedLevel* level = nullptr;
    return Parsed(index, level, error) && LoadParsedLevel(context, *level, error, options);
}

bool FileSceneSource::HoldTexts(std::string& error) {
    std::vector<std::string> texts(scenes_.size());
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (!ReadLevelFileText(scenes_[i], texts[i], error)) {
            return false;
        }
    }
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (texts[i] != kept_[i].text) {
            kept_[i] = Kept{std::move(texts[i]), ParsedLevel{}};
        }
    }
    held_ = true;
    return true;
}

bool FileSceneSource::SetSceneText(size_t index, std::string text) {
    if (!held_ || index >= kept_.size()) {
        return false;
    }
    if (text != kept_[index].text) {
        kept_[index] = Kept{std::move(text), ParsedLevel{}};
    }
    return true;
}

}  // namespace lr
