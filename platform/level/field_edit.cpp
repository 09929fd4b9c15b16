#include "platform/level/field_edit.hpp"

#include <fmt/format.h>

#include "platform/core/context.hpp"
#include "platform/core/field_tape.hpp"
#include "platform/level/json_field_reader.hpp"
#include "platform/level/json_syntax.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_path_index.hpp"

namespace lr {

bool SetAuthoredField(Context& context, Component& component, std::string_view field,
                      const std::string& jsonValue, std::string& error, GameObject* anchor) {
    error.clear();
    LevelJson value;
    // Text that is not JSON is taken as a bare string; JSON is checked before it is parsed, so a
    // deeply nested value is refused rather than built.
    JsonSyntaxFault syntax;
    if (CheckJsonSyntax(jsonValue, kMaxLevelJsonDepth, syntax)) {
        if (!ParseJsonText(jsonValue, "VALUE", kMaxLevelJsonDepth, value, error)) {
            error = fmt::format("{}.{}: {}", component.TypeName(), field, error);
            return false;
        }
    } else if (syntax.tooDeep) {
        error = fmt::format("{}.{}: the value nests deeper than {} levels", component.TypeName(), field,
                            kMaxLevelJsonDepth);
        return false;
    } else {
        value = jsonValue;
    }
    if (value.is_string()) {
        // The value is written back into the level file, which must stay valid UTF-8.
        try {
            (void)value.dump();
        } catch (const LevelJson::exception&) {
            error = fmt::format("{}.{}: the value is not valid UTF-8", component.TypeName(), field);
            return false;
        }
    }
    LevelJson fields = LevelJson::object();
    fields[std::string(field)] = value;
    const std::string where = fmt::format("{}.{}", component.TypeName(), field);

    // Keep the old values, so a fault found while linking leaves the component as it was.
    FieldTape before;
    TapeRecorder recorder(before);
    component.VisitFields(recorder);
    const bool wasEnabled = component.enabled;
    try {
        PendingLinks links;
        JsonFieldReader reader(fields, "", context.layers(), links, anchor);
        if (field == "enabled") {
            component.enabled = ReadBool(value, "/enabled");
            reader.MarkUsed("enabled");
        }
        component.VisitFields(reader);
        reader.Finish();
        LevelPathIndex scene;
        if (!links.references.empty()) {
            for (GameObject* root : context.scene().Roots()) {
                scene.AddTree(*root, root->name);
            }
        }
        for (const PendingTemplate& t : links.templates) {
            const TemplateRef found = context.scene().FindTemplate(t.name);
            if (!found) {
                throw LevelError(t.jsonPath, fmt::format("missing template \"{}\"", t.name));
            }
            *t.ref = found;
        }
        AnchorPathIndexes anchors;
        for (PendingReference& r : links.references) {
            GameObject* target = r.local ? anchors.Find(*r.anchor, r.path) : scene.Find(r.path);
            if (target == nullptr) {
                throw LevelError(r.jsonPath, fmt::format("reference \"{}\" points nowhere{}", r.path,
                                                         r.local ? " inside its template" : ""));
            }
            if (!r.slot.assign(r.slot.ref, target)) {
                throw LevelError(r.jsonPath, fmt::format("reference \"{}\" points at an object without a {}",
                                                         r.path, r.slot.typeName));
            }
        }
        // Rules that span several fields (list lengths that must match, and the like).
        if (std::string fault = component.ValidationError(); !fault.empty()) {
            throw LevelError("", fault);
        }
    } catch (const LevelError& e) {
        // A fault inside the value (a list entry, a record's field) names where: "Type.list/2/count".
        const std::string fieldPath = "/" + std::string(field);
        const std::string& at = e.jsonPath();
        const bool inside = at.size() > fieldPath.size() && at.compare(0, fieldPath.size(), fieldPath) == 0 &&
                            at[fieldPath.size()] == '/';
        error =
            fmt::format("{}{}: {}", where, inside ? at.substr(fieldPath.size()) : std::string(), e.what());
    } catch (const std::exception& e) {
        error = fmt::format("{}: {}", where, e.what());
    }
    if (!error.empty()) {
        error = OneLineMessage(error);
        TapePlayer restore(before, nullptr);
        component.VisitFields(restore);
        component.enabled = wasEnabled;
        return false;
    }
    return true;
}

}  // namespace lr
