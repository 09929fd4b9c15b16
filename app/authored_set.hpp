#pragma once
// `set COMPONENT.FIELD VALUE`, the editor's inspector on the command line. `lootrun author ... set`
// changes one object of a level file with it; `lootrun balance --set` changes a level in memory.
#include <string>
#include <string_view>

namespace lr {
class Component;
class Context;
}  // namespace lr

namespace lr::app {

// "COMPONENT.FIELD" split at its first dot; false when there is no dot or either side is empty.
bool SplitComponentField(std::string_view target, std::string& component, std::string& field);

// Sets the field from its JSON text, then re-runs each generation command the editor re-runs when
// that field changes. False with the reason on a bad field or value (the component is unchanged)
// or on a failing generation ("UpdateGrid failed: ...").
bool SetFieldAndRegenerate(Context& context, Component& component, const std::string& field,
                           const std::string& value, std::string& error);

}  // namespace lr::app
