// lootrun check: validates level files without changing anything. Each scene file is loaded the
// way the editor loads it (no creation steps run) and a game scene is held to what a match needs;
// a build file has every scene it names checked, each for its place in the list.
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/count_text.hpp"
#include "app/scene_contract.hpp"
#include "platform/core/context.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"
#include "support/game_components.hpp"

namespace lr::app {

namespace {

// A build file is a JSON object with "scenes" and no level "format".
bool IsBuildFile(const LevelJson& doc) {
    // An array, a bare value or an object that also has "format" counts as a scene file, so
    // LoadLevelText is what judges it.
    return doc.is_object() && doc.contains("scenes") && !doc.contains("format");
}

// Gets the path and not the text CheckOne has parsed, because the source opens the list itself.
// The summary is written on success and the error on failure.
bool CheckBuildFile(const std::string& path, std::string& summary, std::string& error) {
    FileSceneSource source;
    if (!source.Open(path, error)) {
        return false;
    }
    // Tested before the scenes are looked at, so a list of one scene fails for its length and not
    // for a fault inside that scene.
    if (source.SceneCount() < 2) {
        error = fmt::format(
            "{}: /scenes: the scene list needs the launcher scene (position 0) and the game "
            "scene (position 1)",
            path);
        return false;
    }
    // Has to be set before CheckScenes, which holds the scenes to it.
    source.sceneContract = ScenePositionFault;
    if (!source.CheckScenes(error)) {
        return false;
    }
    summary = fmt::format("{}: build list of {}, each checked", path, CountOf(source.SceneCount(), "scene"));
    return true;
}

bool CheckSceneFile(const std::string& path, const std::string& text, std::string& summary,
                    std::string& error) {
    // A fresh context for this file, so objects loaded from one file named on the command line
    // cannot be seen by the check of the next.
    Context context;
    LevelStats stats;
    if (!LoadLevelText(context, text, path, error, LevelLoadOptions{.editMode = true}, &stats)) {
        return false;
    }
    if (IsGameScene(context)) {
        // An empty string means the scene keeps the contract. A scene that is not a game scene
        // passes as soon as it loads.
        if (const std::string fault = GameSceneFault(context); !fault.empty()) {
            error = fmt::format("{}: {}", path, fault);
            return false;
        }
    }
    summary = fmt::format("{}: {}, {}, {}", path, CountOf(stats.objects, "object"),
                          CountOf(stats.components, "component"), CountOf(stats.templates, "template"));
    return true;
}

// Parses the text just to tell the two kinds of file apart. A scene then goes on as the same text,
// so it is not read from disk a second time.
bool CheckOne(const std::string& path, std::string& summary, std::string& error) {
    std::string text;
    if (!ReadLevelFileText(path, text, error)) {
        return false;
    }
    LevelJson doc;
    if (!ParseJsonText(text, path, kMaxLevelJsonDepth, doc, error)) {
        return false;
    }
    return IsBuildFile(doc) ? CheckBuildFile(path, summary, error)
                            : CheckSceneFile(path, text, summary, error);
}

// A bad file does not stop the run: with three files and a fault in the second, two summaries and
// one error are printed and the result is 2.
int RunCheck(const std::vector<std::string>& files) {
    RegisterGameComponents();
    int code = 0;
    for (const std::string& file : files) {
        // Set before the work on the file starts, since the handler cannot build a line once
        // memory has run out.
        SetOutOfMemoryLine(file + ": out of memory while checking it");
        std::string summary;
        std::string error;
        if (CheckOne(file, summary, error)) {
            std::printf("%s\n", OneLineMessage(summary).c_str());
        } else {
            std::fprintf(stderr, "%s\n", OneLineMessage(error).c_str());
            code = 2;
        }
    }
    return code;
}

}  // namespace

void RegisterCheckCommand(CLI::App& app) {
    // Shared because the option fills the vector during parsing, after this function has returned;
    // the copy held by the callback keeps it alive until then.
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* check = app.add_subcommand(
        "check",
        "Validate level files: print one summary line per good file, exit 2 with the fault otherwise");
    check
        ->add_option("FILE", *files,
                     "Scene files, or the build file (levels/build.json), which checks every scene it lists")
        ->required();
    check->callback([files] { SetExitCode(RunCheck(*files)); });
}

}  // namespace lr::app
