/*
 * Splits a textual field target into its two names, and writes a field before running the commands
 * that depend on it, so that they run against the new value.
 */
#include "app/authored_set.hpp"

#include <fmt/format.h>

#include "platform/core/component.hpp"
#include "platform/level/authoring.hpp"
#include "platform/level/field_edit.hpp"

namespace lr::app {

bool SplitComponentField(std::string_view target, std::string& component, std::string& field) {
    const size_t dot = target.find('.');
    // Only the first dot counts: "Grid.size.x" gives "Grid" and "size.x". ".x" (dot at 0) and
    // "Grid." (dot at 4, size 5) are refused with both outputs untouched.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size()) {
        return false;
    }
    component = std::string(target.substr(0, dot));
    field = std::string(target.substr(dot + 1));
    return true;
}

bool SetFieldAndRegenerate(Context& context, Component& component, const std::string& field,
                           const std::string& value, std::string& error) {
    if (!SetAuthoredField(context, component, field, value, error)) {
        return false;
    }
    const AuthoringRegistry& registry = AuthoringRegistry::Global();
    for (const std::string& name : registry.RerunsFor(component.TypeName(), field)) {
        const AuthoringCommand* command = registry.Find(component.TypeName(), name);
        if (command == nullptr) {
            continue;
        }
        AuthoringContext actx(context);
        // A command fails by returning false or by marking its own fresh context. The first
        // failure ends the loop, and nothing here undoes the new value or earlier commands.
        if (!command->run(component, actx) || actx.failed()) {
            error = fmt::format("{} failed: {}", name,
                                actx.error().empty() ? "the command reported no reason" : actx.error());
            return false;
        }
    }
    return true;
}

}  // namespace lr::app
