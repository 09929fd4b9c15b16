/*
 * Parses field overrides and applies them to the game scene's text in memory. OpenLevels reads the
 * scene list, loads the game scene into a temporary Context, sets the fields in the order given,
 * and puts the resulting text back into the scene source once it has proved loadable. Later
 * overrides therefore act on the result of earlier ones. Any fault ends the work with a message
 * and leaves the caller's `levels` as it was.
 */
#include "app/balance/level_overrides.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "app/game_session.hpp"
#include "app/level_authoring.hpp"
#include "app/scene_contract.hpp"
#include "platform/core/context.hpp"
#include "platform/core/scene.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "support/game_components.hpp"

namespace lr::app {

namespace {

// "Parent/Child" from the root (a template's root is named after the template).
std::string PathOf(const GameObject& obj) {
    std::string path = obj.name;
    for (const Transform* up = obj.transform().parent(); up != nullptr; up = up->parent()) {
        path = up->gameObject().name + "/" + path;
    }
    return path;
}

// Adds an object's own matches before those of its children, so the order follows the hierarchy.
// The type name must match exactly, and components no longer alive are skipped.
void CollectTree(GameObject& obj, const std::string& type, std::vector<Component*>& out) {
    for (const auto& c : obj.components()) {
        if (c->IsAlive() && type == c->TypeName()) {
            out.push_back(c.get());
        }
    }
    for (Transform* child : obj.transform().children()) {
        CollectTree(child->gameObject(), type, out);
    }
}

// The components one override changes, in a fixed order: scene objects in creation order, then
// templates by name.
std::vector<Component*> Targets(Context& context, const FieldOverride& o, std::string& error) {
    std::vector<Component*> out;
    Scene& scene = context.scene();
    // Without an object, every live match counts, including several on one object. An empty result
    // always comes with a message, and OpenLevels treats it as a failure.
    if (o.object.empty()) {
        scene.ForEachObject([&](GameObject& obj) {
            for (const auto& c : obj.components()) {
                if (c->IsAlive() && o.component == c->TypeName()) {
                    out.push_back(c.get());
                }
            }
        });
        for (const auto& [name, prototype] : scene.templates()) {
            CollectTree(*prototype, o.component, out);
        }
        if (out.empty()) {
            error = fmt::format("the game scene has no component {}", o.component);
        }
        return out;
    }
    // A scene path is tried before a template name, so a scene object wins if both match.
    GameObject* obj = scene.FindByPath(o.object);
    if (obj == nullptr) {
        const auto tmpl = scene.templates().find(o.object);
        obj = tmpl != scene.templates().end() ? tmpl->second.get() : nullptr;
    }
    if (obj == nullptr) {
        error = fmt::format("no object or template at the path \"{}\"", o.object);
        return out;
    }
    // With an object named, only its own components are searched, not its children's, and the
    // first live match is the only one changed.
    for (const auto& c : obj->components()) {
        if (c->IsAlive() && o.component == c->TypeName()) {
            out.push_back(c.get());
            break;
        }
    }
    if (out.empty()) {
        error = fmt::format("\"{}\" has no component {}", o.object, o.component);
    }
    return out;
}

}  // namespace

bool ParseFieldOverride(const std::string& option, const std::string& text, FieldOverride& out,
                        std::string& error) {
    // The first "=" ends the target, so VALUE may itself contain "=" or ":", but it may not be
    // empty.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals + 1 == text.size()) {
        error = fmt::format("{} \"{}\" is not [OBJECT:]COMPONENT.FIELD=VALUE", option, text);
        return false;
    }
    FieldOverride o;
    o.option = option;
    o.text = text;
    o.value = text.substr(equals + 1);
    std::string target = text.substr(0, equals);
    // Object names may hold colons ("BLOCK, r: 0, c: 1"); COMPONENT.FIELD never does.
    if (const size_t colon = target.rfind(':'); colon != std::string::npos) {
        o.object = target.substr(0, colon);
        target = target.substr(colon + 1);
    }
    // Refuses a leading colon with nothing before it. In ":B.c=4" the "=" is at 4, but the target
    // left after the colon has 3 characters; without a colon both numbers would be equal.
    const bool colonWithoutObject = o.object.empty() && target.size() != equals;
    const size_t dot = target.find('.');
    if (colonWithoutObject || dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        error = fmt::format("{} \"{}\" is not [OBJECT:]COMPONENT.FIELD=VALUE", option, text);
        return false;
    }
    // The split is at the first dot, so further dots belong to the field: "B.c.d=1" gives
    // component "B" and field "c.d".
    o.component = target.substr(0, dot);
    o.field = target.substr(dot + 1);
    out = std::move(o);
    return true;
}

bool OpenLevels(const std::string& levelDir, const std::vector<FieldOverride>& overrides,
                std::shared_ptr<FileSceneSource>& levels, std::string& error) {
    RegisterGameComponents();
    const std::string dir = levelDir.empty() ? DefaultLevelDir() : levelDir;
    if (!std::filesystem::is_directory(dir)) {
        error = dir + ": no such level directory";
        return false;
    }
    auto source = std::make_shared<FileSceneSource>();
    const std::string buildFile = (std::filesystem::path(dir) / "build.json").string();
    if (!source->Open(buildFile, error) || !source->HoldTexts(error)) {
        return false;
    }
    // Scenes are used by position: index 0 is the launcher and index 1 the game scene, the one
    // that overrides change.
    if (source->SceneCount() < 2) {
        error = buildFile + ": the scene list needs the launcher scene and the game scene";
        return false;
    }
    // Without overrides the game scene's text stays exactly as read, with no loading and saving in
    // between.
    if (!overrides.empty()) {
        const std::string& level = source->scenePaths()[1];
        Context context;
        if (!LoadLevelText(context, *source->SceneText(1), level, error,
                           LevelLoadOptions{.editMode = true})) {
            return false;
        }
        for (const FieldOverride& o : overrides) {
            std::string fault;
            // Looked up again for every override, because the one before may have re-run
            // generation in the scene.
            const std::vector<Component*> targets = Targets(context, o, fault);
            if (targets.empty()) {
                error = fmt::format("{} {}: {}: {}", o.option, o.text, level, fault);
                return false;
            }
            for (Component* component : targets) {
                std::vector<std::string> losses;
                if (!SetFieldAndRerun(context, *component, o.field, o.value,
                                      {level, PathOf(component->gameObject())}, fault, nullptr, &losses)) {
                    error = fmt::format("{} {}: {}", o.option, o.text, fault);
                    return false;
                }
                // A regeneration that drops what the level had set would measure another level.
                if (!losses.empty()) {
                    error = fmt::format(
                        "{} {}: {}: the change cannot keep {}{}", o.option, o.text, level, losses.front(),
                        losses.size() > 1 ? fmt::format(" (and {} more)", losses.size() - 1) : std::string());
                    return false;
                }
            }
        }
        // Never play a level that would not load again.
        std::string text;
        LevelStats stats;
        if (!LevelTextThatLoads(context, level, text, stats, error)) {
            // The saved text is the result of all overrides together, so the message names only
            // the last one's option. back() is valid because this block runs only for a non-empty
            // list.
            error = fmt::format("with {}: {}", overrides.back().option, error);
            return false;
        }
        source->SetSceneText(1, std::move(text));
    }
    source->sceneContract = ScenePositionFault;  // a level that cannot be played is refused
    // Comes after the new text is in place and the contract is set, so the changed scene is
    // checked as well. It also runs when there are no overrides.
    if (!source->CheckScenes(error)) {
        return false;
    }
    levels = std::move(source);
    return true;
}

}  // namespace lr::app
