#pragma once
// The level editor without its window: what is selected, what the inspector shows of it, and every
// change the designer can make (fields, the object's header and transform, authoring commands,
// revert to template, duplicate, delete, instantiate), each one change of the document, so each
// can be undone. The window only draws this and forwards clicks.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/field_schema.hpp"
#include "app/editor/level_document.hpp"
#include "app/editor/template_link.hpp"
#include "platform/core/math.hpp"

namespace lr::editor {

struct InspectedField {
    const FieldSchema* schema = nullptr;
    LevelJson value;  // in the level file's notation (references as paths)
    bool overridden = false;
};

struct InspectedComponent {
    std::string type;
    std::string key;  // "Type", or "Type#1" for a second one, as the file names it
    bool enabled = true;
    bool enabledOverridden = false;
    std::vector<InspectedField> fields;
    std::vector<std::string> commands;  // registered authoring commands of the type
};

struct InspectedObject {
    std::string name;
    std::string path;
    bool active = true;
    bool isStatic = false;
    std::string layer;  // its name, or its number when it has none
    Vec3 position{};
    Vec3 eulerAngles{};  // local rotation in degrees, for the numeric fields
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    std::string templateName;  // part of an instance of this template ("" for none)
    bool instanceRoot = false;
    std::vector<std::string> headerOverrides;
    std::vector<InspectedComponent> components;
};

class LevelEditor {
public:
    bool Open(const std::string& path, std::string& error) { return document_.Open(path, error); }
    LevelDocument& document() { return document_; }
    Scene& scene() { return document_.scene(); }

    void Select(const ObjectAddress& address) { document_.Select(address); }
    void SelectObject(const GameObject* obj);
    GameObject* selected() { return document_.selected(); }
    const ObjectAddress& selection() const { return document_.selection(); }

    // What the inspector shows of the selection; null when nothing is selected.
    const InspectedObject* Inspect();
    // Objects whose name holds `query` (case-insensitive), in hierarchy order.
    std::vector<ObjectAddress> Search(std::string_view query);

    // The selected object's component `component` (its place among the object's components, the
    // transform left out): sets `field` ("enabled" for its enabled flag) to `value`, checked as
    // loading checks it, then re-runs the commands registered on that field.
    // A command that cannot keep everything the level holds leaves the level as it was and lists
    // what it would lose, unless `acceptLosses` (as `lootrun author --force`).
    ChangeReport SetField(size_t component, std::string_view field, const LevelJson& value,
                          bool acceptLosses = false);
    // Runs an authoring command of that component, exactly as `lootrun author` runs it.
    ChangeReport RunCommand(size_t component, std::string_view command, bool acceptLosses = false);
    // Puts the template's value back: a header key (component = kHeader) or a component field.
    static constexpr size_t kHeader = static_cast<size_t>(-1);
    ChangeReport RevertToTemplate(size_t component, std::string_view key, bool acceptLosses = false);

    // The selected object's header: "name", "active", "static", "layer", "position", "rotation"
    // (a unit quaternion [x, y, z, w]) or "scale", in the file's notation and checked as loading
    // checks it.
    ChangeReport SetHeader(std::string_view key, const LevelJson& value);
    // Numeric transform edits of the selection (local space; rotation as Euler angles in degrees).
    ChangeReport Move(const Vec3& localPosition);
    ChangeReport Rotate(const Vec3& eulerDegrees);
    ChangeReport Scale(const Vec3& localScale);

    // A copy of the selection beside it (named "Name (1)" and so on), which becomes the selection.
    ChangeReport Duplicate();
    // Deletes the selection with everything under it. References to it from elsewhere are
    // cleared, and named in the report.
    ChangeReport Delete();
    // A new instance of the template at `position`, a root object, which becomes the selection.
    ChangeReport Instantiate(std::string_view templateName, const Vec3& position);

    ChangeReport Commit(std::string_view label) { return Refreshed(document_.Commit(label)); }
    bool Undo() { return Refreshed(document_.Undo()); }
    bool Redo() { return Refreshed(document_.Redo()); }
    bool Save(std::string& error, bool overwriteChanged = false, bool* changedOnDisk = nullptr) {
        return Refreshed(document_.Save(error, overwriteChanged, changedOnDisk));
    }
    // Direct changes to the live level (a drag) were made: what the inspector shows is stale.
    void Touched() { inspected_.reset(); }

    const std::vector<FieldSchema>& Schema(const std::string& componentType);

private:
    template <typename T>
    T Refreshed(T result) {
        inspected_.reset();
        return result;
    }
    // Runs `edit` on the selected object as one change labelled `label`.
    using ObjectEdit = std::function<bool(Context&, GameObject&, std::string&)>;
    ChangeReport EditSelected(const std::string& label, const ObjectEdit& edit,
                              const ObjectAddress* selectAfter = nullptr);
    const LevelJson& SavedDocument();
    TemplateLink LinkOf(const ObjectAddress& address) { return FindTemplateLink(SavedDocument(), address); }

    LevelDocument document_;
    std::map<std::string, std::vector<FieldSchema>, std::less<>> schemas_;
    LevelJson parsed_;
    uint64_t parsedGeneration_ = 0;
    std::optional<InspectedObject> inspected_;
    uint64_t inspectedGeneration_ = 0;
    ObjectAddress inspectedAddress_;
};

}  // namespace lr::editor
