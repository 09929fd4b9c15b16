/*
 * Keeps the editor's commands and the rules that say which field changes run them again.
 * Registration fills two stores: a nested map from component type to command name, and a flat list
 * of rerun rules. Lookups match exact names and do not check one store against the other, so a
 * rule may name a command that Find does not know.
 */
#include "platform/level/authoring.hpp"

#include <algorithm>

#include "platform/core/context.hpp"

namespace lr {

Scene& AuthoringContext::scene() const {
    return context_.scene();
}

// Built on the first call, so registration code can use it in whatever order start-up runs.
AuthoringRegistry& AuthoringRegistry::Global() {
    static AuthoringRegistry registry;
    return registry;
}

void AuthoringRegistry::Add(std::string_view componentType, std::string_view command, AuthoringFn fn) {
    auto& byName = commands_[std::string(componentType)];
    // Assigning over an existing entry keeps its map node, so a pointer Find gave out earlier then
    // sees the new command.
    byName[std::string(command)] =
        AuthoringCommand{std::string(componentType), std::string(command), std::move(fn)};
}

void AuthoringRegistry::RerunOnChange(std::string_view componentType, std::string_view command,
                                      std::initializer_list<std::string_view> fields) {
    for (const std::string_view field : fields) {
        const bool known = std::any_of(reruns_.begin(), reruns_.end(), [&](const Rerun& r) {
            return r.componentType == componentType && r.field == field && r.command == command;
        });
        // Registering the same rule again adds nothing, and the rule keeps its first place in the
        // order RerunsFor reports.
        if (!known) {
            reruns_.push_back({std::string(componentType), std::string(field), std::string(command)});
        }
    }
}

const AuthoringCommand* AuthoringRegistry::Find(std::string_view componentType,
                                                std::string_view command) const {
    // The maps compare with std::less<>, so a string_view is looked up without building a
    // std::string.
    const auto type = commands_.find(componentType);
    if (type == commands_.end()) {
        return nullptr;
    }
    const auto cmd = type->second.find(command);
    return cmd == type->second.end() ? nullptr : &cmd->second;
}

std::vector<std::string> AuthoringRegistry::CommandsOf(std::string_view componentType) const {
    std::vector<std::string> out;
    const auto type = commands_.find(componentType);
    if (type != commands_.end()) {
        for (const auto& [name, cmd] : type->second) {
            out.push_back(name);
        }
    }
    return out;
}

std::vector<std::string> AuthoringRegistry::AllCommands() const {
    std::vector<std::string> out;
    for (const auto& [type, byName] : commands_) {
        for (const auto& [name, cmd] : byName) {
            out.push_back(type + "." + name);
        }
    }
    return out;
}

std::vector<std::string> AuthoringRegistry::RerunsFor(std::string_view componentType,
                                                      std::string_view field) const {
    std::vector<std::string> out;
    for (const Rerun& r : reruns_) {
        if (r.componentType == componentType && r.field == field &&
            std::find(out.begin(), out.end(), r.command) == out.end()) {
            out.push_back(r.command);
        }
    }
    return out;
}

}  // namespace lr
