#pragma once
// The inspector's widgets: one per kind of authored field, editing the field's value in the level
// file's notation. A widget reports a change as the designer types or drags and commits it once the
// edit is done (a click, Enter, leaving the field), so each finished edit is one change of the level.
#include <string>
#include <vector>

#include "app/editor/field_schema.hpp"
#include "platform/level/level_json.hpp"

namespace lr::desktop {

struct WidgetResult {
    bool changed = false;    // the value differs from what was drawn
    bool committed = false;  // the edit is finished: apply it now
    WidgetResult& operator|=(const WidgetResult& o) {
        changed = changed || o.changed;
        committed = committed || o.committed;
        return *this;
    }
};

// What the widgets offer to choose from, and where a reference asks to be picked.
struct FieldChoices {
    std::vector<std::string> layers;     // the level's named layers
    std::vector<std::string> templates;  // the level's templates
    // Set by a reference's "Pick" button: the JSON pointer of that reference inside the field's
    // value ("" for the field itself, "/2" for a list's third entry).
    bool pickAsked = false;
    std::string pickPointer;
    // The reference being picked now, drawn as such ("" pointer of another field is not it).
    const std::string* picking = nullptr;
};

// Draws `value` (of the field `schema` describes) labelled `label`, the label `marked` (a template
// override); `pointer` is the value's JSON pointer inside its field.
WidgetResult FieldWidget(const char* label, const editor::FieldSchema& schema, LevelJson& value,
                         const std::string& pointer, FieldChoices& choices, bool marked = false);

// A reference as the inspector shows it: a path, "Lid (in this instance)", or "None".
std::string ReferenceText(const LevelJson& value);

}  // namespace lr::desktop
