#pragma once
// The inspector: the selected object's header (name, flags, layer), its transform as numbers, and
// every component with a widget per authored field, its template overrides marked with a revert,
// and its authoring commands as buttons. Every finished edit is one change of the level; a refused
// value shows its fault under the field until it is changed again.
#include <functional>
#include <map>
#include <string>

#include "app/desktop/edit/edit_messages.hpp"
#include "app/desktop/edit/field_widgets.hpp"
#include "app/editor/level_editor.hpp"

namespace lr::desktop {

// A reference waiting for the designer to click its target in the hierarchy or the view.
struct ReferencePick {
    bool active = false;
    editor::ObjectAddress owner;  // the object whose field it is
    size_t component = 0;
    std::string field;
    std::string pointer;  // inside the field's value
    LevelJson value;      // the field's value when the pick began
};

class InspectorPanel {
public:
    void Draw(editor::LevelEditor& editor, EditMessages& messages, ReferencePick& pick);
    // Finishes a pick with `target`; true when one was waiting.
    bool FinishPick(editor::LevelEditor& editor, EditMessages& messages, ReferencePick& pick,
                    const GameObject& target);

private:
    void Header(editor::LevelEditor& editor, const editor::InspectedObject& o, EditMessages& messages);
    void Component(editor::LevelEditor& editor, size_t index, const editor::InspectedComponent& c,
                   EditMessages& messages, ReferencePick& pick, FieldChoices& choices);
    // The value to draw for a field: what is being typed into it, or what the level holds.
    LevelJson& Shown(const std::string& key, const LevelJson& current);
    // `accepting` makes the same change again with its losses accepted, offered when the change
    // was refused for what it could not keep.
    void Apply(const std::string& key, std::string_view what, const editor::ChangeReport& report,
               EditMessages& messages, std::function<editor::ChangeReport()> accepting = {});
    void LossesDialog(EditMessages& messages);
    void Fault(const std::string& key) const;
    void RevertButton(editor::LevelEditor& editor, size_t component, const std::string& key,
                      const std::string& id, EditMessages& messages);

    struct Pending {
        std::string key;
        LevelJson value;
    };
    Pending pending_;
    LevelJson scratch_;
    std::map<std::string, std::string> faults_;  // by field key, until that field changes again
    // A change refused for its losses, waiting for the designer to accept them or not.
    struct Refused {
        std::string key;
        std::string what;
        std::vector<std::string> losses;
        std::function<editor::ChangeReport()> accepting;
    };
    Refused refused_;
    bool askLosses_ = false;
    editor::ObjectAddress shownFor_;
};

}  // namespace lr::desktop
