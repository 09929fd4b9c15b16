// lootrun author: the level editor's buttons on the command line. Loads a level in edit mode (no
// creation steps run), runs an authoring command on one object's component (or changes an
// authored value, re-running the generation that depends on it) and saves the level atomically.
// Nothing is written when anything fails, nor, unless --force, when the command could not keep
// everything the author had set (the losses are listed).
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/count_text.hpp"
#include "app/level_authoring.hpp"
#include "platform/core/context.hpp"
#include "platform/level/authoring.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"
#include "support/game_components.hpp"

namespace lr::app {

namespace {

struct AuthorOptions {
    std::string level;
    std::string object;
    std::string command;
    std::string field;      // set: COMPONENT.FIELD
    std::string value;      // set: the new value
    std::string component;  // the component type to run on, when several offer the command
    bool force = false;     // save even when the command could not keep everything the author set
};

// One line of output, as valid text whatever the level or the command line held.
void Say(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "%s\n", OneLineMessage(line).c_str());
}

void EchoLog(Context& context) {
    for (const LogLine& line : context.log().Lines()) {
        Say(line.level == LogLevel::Error ? stderr : stdout, line.text);
    }
    context.log().Clear();
}

// `set COMPONENT.FIELD VALUE`: change the value, then re-run what the editor re-runs on it.
bool RunSet(Context& context, GameObject& obj, const AuthorOptions& o, const AuthoringWhere& where,
            std::vector<std::string>& losses, std::string& error) {
    if (o.field.empty() || o.value.empty()) {
        error = "lootrun author: set takes COMPONENT.FIELD VALUE";
        return false;
    }
    const std::string& target = o.field;
    const size_t dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        error = fmt::format("lootrun author: \"{}\" is not COMPONENT.FIELD", target);
        return false;
    }
    const std::string type = target.substr(0, dot);
    const std::string field = target.substr(dot + 1);
    Component* component = nullptr;
    for (const auto& c : obj.components()) {
        if (c->IsAlive() && type == c->TypeName()) {
            component = c.get();
            break;
        }
    }
    if (component == nullptr) {
        error = fmt::format("{}: \"{}\" has no component {}", o.level, o.object, type);
        return false;
    }
    return SetFieldAndRerun(context, *component, field, o.value, where, error, nullptr, &losses);
}

// Refuses to save (true) when the command could not keep everything, unless forced; the losses
// are listed either way.
bool RefuseLosses(const std::vector<std::string>& losses, const AuthorOptions& o) {
    for (const std::string& lost : losses) {
        Say(stderr, LossLine({o.level, o.object}, o.command, lost));
    }
    if (losses.empty() || o.force) {
        return false;
    }
    Say(stderr,
        fmt::format("{}: nothing written: {} authored {} would be lost (listed above); run again with "
                    "--force to save anyway",
                    o.level, losses.size(), losses.size() == 1 ? "value" : "values"));
    return true;
}

int RunAuthor(const AuthorOptions& o) {
    RegisterGameComponents();
    SetOutOfMemoryLine(
        fmt::format("{}: {} on \"{}\": out of memory, nothing written", o.level, o.command, o.object));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.level, ec)) {
        Say(stderr, o.level + ": no such level file");
        return 2;
    }
    Context context;
    std::string error;
    LevelStats before;
    if (!LoadLevelFile(context, o.level, error, LevelLoadOptions{.editMode = true}, &before)) {
        Say(stderr, error);
        return 2;
    }
    GameObject* obj = context.scene().FindByPath(o.object);
    if (obj == nullptr) {
        Say(stderr, fmt::format("{}: no object at the path \"{}\"", o.level, o.object));
        return 2;
    }
    const AuthoringWhere where{o.level, o.object};
    std::vector<std::string> losses;
    bool ok = false;
    if (o.command == "set") {
        ok = RunSet(context, *obj, o, where, losses, error);
    } else if (!o.field.empty() || !o.value.empty()) {
        error = fmt::format("lootrun author: {} takes no arguments", o.command);
    } else {
        const AuthoringCommand* command = nullptr;
        if (Component* target = FindCommandComponent(*obj, o.command, o.component, where, command, error)) {
            ok = RunAuthoringCommand(context, *target, *command, where, error, &losses);
        }
    }
    EchoLog(context);
    if (!ok) {
        Say(stderr, error);
        return 1;
    }
    if (RefuseLosses(losses, o)) {
        return 1;
    }
    // Never write a level that would not load again.
    std::string text;
    LevelStats after;
    if (!LevelTextThatLoads(context, o.level, text, after, error)) {
        Say(stderr, error);
        return 1;
    }
    if (!WriteFileAtomically(o.level, text, error)) {
        Say(stderr, error);
        return 1;
    }
    Say(stdout, fmt::format("{}: {} on \"{}\": saved, {}, {}, {}", o.level, o.command, o.object,
                            CountOf(after.objects, "object"), CountOf(after.components, "component"),
                            CountOf(after.templates, "template")));
    return 0;
}

}  // namespace

void RegisterAuthorCommand(CLI::App& app) {
    // The help text lists the registered commands.
    RegisterGameComponents();
    auto o = std::make_shared<AuthorOptions>();
    CLI::App* author = app.add_subcommand(
        "author",
        "Run an authoring command on a level object's component and save the level (atomically; nothing "
        "is written on failure)");
    author->add_option("LEVEL", o->level, "The scene file to change (for example levels/game.json)")
        ->required();
    author->add_option("OBJECT", o->object, "Path of the object: names from the scene root joined by \"/\"")
        ->required();
    author
        ->add_option("COMMAND", o->command,
                     "UpdateCity, UpdateLayer, UpdateBlock, UpdateGrid, ChangeVisual, "
                     "UpdateNavigationObstacle, ... or "
                     "set")
        ->required();
    // Two single values rather than a list: CLI11 splits a list argument written as [a,b] at its
    // commas, which would break JSON lists given as VALUE.
    author->add_option("FIELD", o->field, "For set: COMPONENT.FIELD, a top-level authored field");
    author->add_option(
        "VALUE", o->value,
        "For set: the new value in the level file's JSON notation (a bare word is a string; put "
        "-- before a negative number). Changing a row or column count re-runs the generation");
    author->add_option(
        "--component", o->component,
        "Component type to run the command on, when several components of the object offer it");
    author->add_flag("--force", o->force,
                     "Save even when the command cannot keep everything the author set (a regeneration "
                     "that drops pits or leaves references pointing nowhere); what is lost is listed");
    author->footer([] {
        std::string text = "Registered commands:";
        for (const std::string& name : AuthoringRegistry::Global().AllCommands()) {
            text += "\n  " + name;
        }
        return text;
    });
    author->callback([o] { SetExitCode(RunAuthor(*o)); });
}

}  // namespace lr::app
