// lootrun check: validates level files without changing anything. Each scene file is loaded the
// way the editor loads it (no creation steps run); a build file has its scene list checked.
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "platform/core/context.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"
#include "support/game_components.hpp"

namespace lr::app {

namespace {

// A build file is a JSON object with "scenes" and no level "format".
bool LooksLikeBuildFile(const std::string& text) {
    try {
        const LevelJson doc = LevelJson::parse(text);
        return doc.is_object() && doc.contains("scenes") && !doc.contains("format");
    } catch (const LevelJson::exception&) {
        return false;
    }
}

bool CheckOne(const std::string& path, std::string& summary, std::string& error) {
    std::string text;
    if (!ReadLevelFileText(path, text, error)) {
        return false;
    }
    if (LooksLikeBuildFile(text)) {
        FileSceneSource source;
        if (!source.Open(path, error)) {
            return false;
        }
        for (const std::string& scene : source.scenePaths()) {
            std::string ignored;
            if (!ReadLevelFileText(scene, ignored, error)) {
                error = fmt::format("{}: scene list entry: {}", path, error);
                return false;
            }
        }
        summary = fmt::format("{}: build list of {} scenes", path, source.SceneCount());
        return true;
    }
    Context context;
    LevelStats stats;
    if (!LoadLevelText(context, text, path, error, LevelLoadOptions{.editMode = true}, &stats)) {
        return false;
    }
    summary = fmt::format("{}: {} objects, {} components, {} templates", path, stats.objects,
                          stats.components, stats.templates);
    return true;
}

int RunCheck(const std::vector<std::string>& files) {
    RegisterGameComponents();
    int code = 0;
    for (const std::string& file : files) {
        std::string summary;
        std::string error;
        if (CheckOne(file, summary, error)) {
            std::printf("%s\n", summary.c_str());
        } else {
            std::fprintf(stderr, "%s\n", error.c_str());
            code = 2;
        }
    }
    return code;
}

}  // namespace

void RegisterCheckCommand(CLI::App& app) {
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* check = app.add_subcommand(
        "check",
        "Validate level files: print one summary line per good file, exit 2 with the fault otherwise");
    check->add_option("FILE", *files, "Scene files or the build file (levels/build.json) to check")
        ->required();
    check->callback([files] { SetExitCode(RunCheck(*files)); });
}

}  // namespace lr::app
