/*
 * Applies authoring commands and field changes to a level in memory, and checks that its saved
 * text loads again. SetFieldAndRerun stores the value first, then sends each command registered
 * for that field through RunAuthoringCommand, which restores references around the run. Faults
 * come back as false or null, with a message that starts with the level's name.
 */
#include "app/level_authoring.hpp"

#include <fmt/format.h>

#include <vector>

#include "platform/core/context.hpp"
#include "platform/level/field_edit.hpp"
#include "platform/level/kept_references.hpp"

namespace lr::app {

Component* FindCommandComponent(GameObject& obj, std::string_view command, std::string_view componentType,
                                const AuthoringWhere& where, const AuthoringCommand*& found,
                                std::string& error) {
    const AuthoringRegistry& registry = AuthoringRegistry::Global();
    Component* target = nullptr;
    std::vector<std::string> offered;
    for (const auto& c : obj.components()) {
        if (!c->IsAlive()) {
            continue;
        }
        // Everything the object offers, whichever component was asked for.
        for (const std::string& name : registry.CommandsOf(c->TypeName())) {
            offered.push_back(fmt::format("{}.{}", c->TypeName(), name));
        }
        if (!componentType.empty() && componentType != c->TypeName()) {
            continue;
        }
        // The null test on target keeps the first match in component order. found is written only
        // on a match, so callers must test the returned pointer before using it.
        if (const AuthoringCommand* cmd = registry.Find(c->TypeName(), command);
            cmd != nullptr && target == nullptr) {
            target = c.get();
            found = cmd;
        }
    }
    if (target == nullptr) {
        std::string list;
        for (const std::string& name : offered) {
            list += list.empty() ? "" : ", ";
            list += name;
        }
        error = fmt::format("{}: \"{}\" has no component{} with the command {} (it offers: {})", where.level,
                            where.object, componentType.empty() ? "" : " " + std::string(componentType),
                            command, list.empty() ? "none" : list);
    }
    return target;
}

std::string LossLine(const AuthoringWhere& where, std::string_view what, std::string_view lost) {
    return fmt::format("{}: {} on \"{}\" cannot keep {}", where.level, what, where.object, lost);
}

bool RunAuthoringCommand(Context& context, Component& component, const AuthoringCommand& command,
                         const AuthoringWhere& where, std::string& error, std::vector<std::string>* losses) {
    AuthoringContext actx(context);
    // Built before the command runs, because the command may replace the objects that references
    // point at.
    KeptReferences kept(context.scene());
    const bool ok = command.run(component, actx);
    // Restoring happens even when the command failed. References that could not be kept join the
    // losses the command reported itself, so the caller gets one list.
    for (std::string& lost : kept.Restore()) {
        actx.Lose(std::move(lost));
    }
    // Losses are appended, also on failure, so one list can collect those of several commands.
    if (losses != nullptr) {
        losses->insert(losses->end(), actx.losses().begin(), actx.losses().end());
    }
    // A command may fail by returning false or by marking its context as failed; either one
    // counts.
    if (!ok || actx.failed()) {
        error = fmt::format("{}: {} on \"{}\" failed: {}", where.level, command.name, where.object,
                            actx.error().empty() ? "the command reported no reason" : actx.error());
        return false;
    }
    return true;
}

bool SetFieldAndRerun(Context& context, Component& component, std::string_view field,
                      const std::string& jsonValue, const AuthoringWhere& where, std::string& error,
                      GameObject* anchor, std::vector<std::string>* losses) {
    if (!SetAuthoredField(context, component, field, jsonValue, error, anchor)) {
        // error goes in as the bare reason and comes out with the level and object in front.
        error = fmt::format("{}: \"{}\": {}", where.level, where.object, error);
        return false;
    }
    const AuthoringRegistry& registry = AuthoringRegistry::Global();
    for (const std::string& name : registry.RerunsFor(component.TypeName(), field)) {
        const AuthoringCommand* command = registry.Find(component.TypeName(), name);
        // Names the registry does not know are skipped. A failing command stops the ones after it,
        // while the field keeps its new value.
        if (command != nullptr && !RunAuthoringCommand(context, component, *command, where, error, losses)) {
            return false;
        }
    }
    return true;
}

bool LevelTextThatLoads(Context& context, const std::string& levelName, std::string& text, LevelStats& stats,
                        std::string& error) {
    if (!SaveLevelText(context, text, error)) {
        error = fmt::format("{}: {}", levelName, error);
        return false;
    }
    // Loading into a context of its own leaves the edited level untouched. text is already filled
    // when this check fails, so the return value decides whether it may be written.
    Context verify;
    return LoadLevelTextAgain(verify, levelName, text, stats, error);
}

bool LoadLevelTextAgain(Context& fresh, const std::string& levelName, const std::string& text,
                        LevelStats& stats, std::string& error) {
    if (!LoadLevelText(fresh, text, levelName, error, LevelLoadOptions{.editMode = true}, &stats)) {
        error = fmt::format("{}: the result would not load again, nothing written: {}", levelName, error);
        return false;
    }
    return true;
}

}  // namespace lr::app
