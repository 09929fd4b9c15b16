/*
 * Draws the object tree or, while the search box holds text, a flat list of matching paths, and
 * returns the object clicked in this frame without selecting it. Draw starts Node at each scene
 * root, and Node recurses through the transform children. One address of child indices is pushed
 * and popped in step with that walk and compared with the editor's selection to find the
 * highlighted row.
 */
#include "app/desktop/edit/hierarchy_panel.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "platform/core/scene.hpp"

namespace lr::desktop {

namespace {

// Strict: {0,2} is a prefix of {0,2,1} but not of itself, so a reveal opens the selection's
// ancestors and not the selection. The length test also keeps std::equal within the longer
// address.
bool IsPrefix(const editor::ObjectAddress& prefix, const editor::ObjectAddress& of) {
    return prefix.steps.size() < of.steps.size() &&
           std::equal(prefix.steps.begin(), prefix.steps.end(), of.steps.begin());
}

}  // namespace

GameObject* HierarchyPanel::Node(editor::LevelEditor& editor, GameObject& obj, editor::ObjectAddress& at,
                                 bool reveal) {
    GameObject* clicked = nullptr;
    const auto& kids = obj.transform().children();
    const bool selected = at == editor.selection();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf pushes nothing onto the tree stack, which is why TreePop below runs only for a node
    // with children.
    if (kids.empty()) {
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    }
    if (selected) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    if (reveal && IsPrefix(at, editor.selection())) {
        ImGui::SetNextItemOpen(true);
    }
    if (!obj.activeInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    }
    ImGui::PushID(static_cast<int>(at.steps.back()));
    const bool open =
        ImGui::TreeNodeEx("##node", flags, "%s", obj.name.empty() ? "(no name)" : obj.name.c_str());
    ImGui::PopID();
    if (!obj.activeInHierarchy()) {
        ImGui::PopStyleColor();
    }
    // Asked before the template name is drawn, since it refers to the last item. A click on the
    // arrow only folds the node.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen()) {
        clicked = &obj;
    }
    if (selected && reveal) {
        ImGui::SetScrollHereY(0.4f);
    }
    if (!obj.templateName.empty()) {
        ImGui::SameLine();
        ImGui::TextDisabled("[%s]", obj.templateName.c_str());
    }
    if (open && !kids.empty()) {
        for (uint32_t i = 0; i < kids.size(); ++i) {
            at.steps.push_back(i);
            if (GameObject* c = Node(editor, kids[i]->gameObject(), at, reveal)) {
                clicked = c;
            }
            at.steps.pop_back();
        }
        ImGui::TreePop();
    }
    return clicked;
}

GameObject* HierarchyPanel::Draw(editor::LevelEditor& editor, bool reveal) {
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##search", "Search by name", &query_);
    ImGui::Separator();
    ImGui::BeginChild("tree");
    GameObject* clicked = nullptr;
    if (!query_.empty()) {
        const std::vector<editor::ObjectAddress> found = editor.Search(query_);
        if (found.empty()) {
            ImGui::TextDisabled("No object's name holds \"%s\"", query_.c_str());
        }
        // Only the rows in view are resolved and have their paths built, so a long result list
        // stays cheap.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(found.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                GameObject* obj = found[static_cast<size_t>(i)].Resolve(editor.scene());
                if (obj == nullptr) {
                    continue;
                }
                const std::string path = obj->Path();
                // Objects with equal paths would otherwise share one widget ID.
                ImGui::PushID(i);
                if (ImGui::Selectable(path.c_str(), found[static_cast<size_t>(i)] == editor.selection())) {
                    clicked = obj;
                }
                ImGui::PopID();
            }
        }
    } else {
        const std::vector<GameObject*> roots = editor.scene().Roots();
        editor::ObjectAddress at;
        for (uint32_t i = 0; i < roots.size(); ++i) {
            // The third root starts as {2}, and its second child becomes {2,1}.
            at.steps = {i};
            if (GameObject* c = Node(editor, *roots[i], at, reveal)) {
                clicked = c;
            }
        }
    }
    ImGui::EndChild();
    return clicked;
}

}  // namespace lr::desktop
