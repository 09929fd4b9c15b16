#pragma once
// The hierarchy: the level's object tree with names, inactive objects dimmed and template
// instances marked with their template's name; a search by name lists the matching objects with
// their paths. Clicking an object selects it (or finishes a reference pick).
#include <string>

#include "app/editor/level_editor.hpp"

namespace lr::desktop {

class HierarchyPanel {
public:
    // Draws the panel; returns the object clicked this frame, or null. `reveal` opens the tree
    // down to the selection and scrolls to it (after a pick in the view).
    GameObject* Draw(editor::LevelEditor& editor, bool reveal);

private:
    GameObject* Node(editor::LevelEditor& editor, GameObject& obj, editor::ObjectAddress& at, bool reveal);

    std::string query_;
};

}  // namespace lr::desktop
