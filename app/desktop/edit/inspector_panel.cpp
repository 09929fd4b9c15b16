/*
 * Shows the selected object's header, transform and components as editable rows and sends finished
 * edits to the LevelEditor. Draw copies the inspected object each frame and passes it to Header
 * and Component, whose rows are known by string keys such as "h/name". A text or number edit in
 * progress waits in the single pending_ slot under its key, and Apply files the outcome of a
 * change as a fault under that key or clears it. A change refused with losses is parked in
 * refused_ with a callable that repeats it, which LossesDialog runs if the designer agrees.
 * FinishPick completes a reference pick that Component began.
 */
#include "app/desktop/edit/inspector_panel.hpp"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "platform/core/context.hpp"
#include "platform/core/scene.hpp"

namespace lr::desktop {

namespace {

using editor::FieldKind;
using editor::FieldSchema;
using editor::InspectedComponent;
using editor::InspectedObject;
using editor::LevelEditor;

const ImVec4 kFault{1.0f, 0.45f, 0.4f, 1.0f};

FieldSchema Vec3Schema(const char* name) {
    FieldSchema s;
    s.name = name;
    s.kind = FieldKind::Vec3;
    return s;
}

LevelJson JsonOf(const Vec3& v) {
    return LevelJson::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)});
}

// Reads leniently: an array of any length but three gives all zeros, and a non-number entry gives
// zero in its place, so [1,"x",3] becomes {1,0,3}.
Vec3 Vec3Of(const LevelJson& v) {
    const auto at = [&](size_t i) {
        return v.is_array() && v.size() == 3 && v[i].is_number() ? v[i].get<float>() : 0.0f;
    };
    return {at(0), at(1), at(2)};
}

// Unnamed layers are left out, so a position in the list is not a layer number: with only layers 0
// and 2 named, layer 2 is at position 1. Layers are therefore chosen by name.
FieldChoices ChoicesOf(LevelEditor& editor) {
    FieldChoices choices;
    Context& context = editor.document().context();
    for (int i = 0; i < kLayerCount; ++i) {
        if (!context.layers().NameOf(i).empty()) {
            choices.layers.push_back(context.layers().NameOf(i));
        }
    }
    for (const auto& [name, proto] : context.scene().templates()) {
        choices.templates.push_back(name);
    }
    return choices;
}

// The change again with its losses accepted, made on the object it was refused for whatever is
// selected when the designer accepts.
std::function<editor::ChangeReport()> Accepting(LevelEditor& editor,
                                                std::function<editor::ChangeReport()> change) {
    // The selection is copied when the callable is built, while the editor is held by reference
    // and must outlive it. Select has to come first because the change acts on the current
    // selection.
    return [&editor, where = editor.selection(), change = std::move(change)] {
        editor.Select(where);
        return change();
    };
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Gives a widget something it may write to: the unfinished edit if this key owns it, otherwise a
// copy of the level's value. The copy lives in one shared scratch_, so the reference holds only
// until the next call for another key.
LevelJson& InspectorPanel::Shown(const std::string& key, const LevelJson& current) {
    if (pending_.key == key) {
        return pending_.value;
    }
    scratch_ = current;
    return scratch_;
}

// The change has already been tried when this is called; only its report is handled here. Success
// clears an older fault of the same key. The losses dialog is asked for only if the report lists
// losses and the caller supplied a way to repeat the change.
void InspectorPanel::Apply(const std::string& key, std::string_view what, const editor::ChangeReport& report,
                           EditMessages& messages, std::function<editor::ChangeReport()> accepting) {
    if (report.ok) {
        faults_.erase(key);
    } else {
        faults_[key] = report.error;
    }
    messages.Report(what, report);
    if (!report.ok && !report.losses.empty() && accepting) {
        refused_ = {key, std::string(what), report.losses, std::move(accepting)};
        askLosses_ = true;
    }
}

void InspectorPanel::LossesDialog(EditMessages& messages) {
    // The popup is opened here and not in Apply because ImGui derives its ID from the current ID
    // stack, and Apply often runs inside a component's or field's PushID. The flag is lowered at
    // once so that the popup opens once per refusal.
    if (askLosses_) {
        ImGui::OpenPopup("Cannot keep everything");
        askLosses_ = false;
    }
    // Four fifths of the display, at most 680: a display 800 wide gives 640, one 1920 wide gives
    // 680. The zero height below lets the window fit its content.
    const float width = std::min(ImGui::GetIO().DisplaySize.x * 0.8f, 680.0f);
    ImGui::SetNextWindowSize(ImVec2(width, 0));
    if (!ImGui::BeginPopupModal("Cannot keep everything", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        return;
    }
    ImGui::Text("%s cannot keep what the level holds here:", refused_.what.c_str());
    ImGui::BeginChild("losses",
                      ImVec2(0, std::min(240.0f, ImGui::GetTextLineHeightWithSpacing() * 2.0f *
                                                     static_cast<float>(refused_.losses.size()))),
                      true);
    for (const std::string& lost : refused_.losses) {
        ImGui::Bullet();
        ImGui::TextWrapped("%s", lost.c_str());
    }
    ImGui::EndChild();
    ImGui::TextUnformatted("The level is as it was. Apply the change anyway and lose these?");
    if (ImGui::Button("Apply anyway")) {
        // Moved out and cleared before the change runs, because Apply may write refused_ itself
        // and clearing it afterwards would wipe that.
        const Refused refused = std::move(refused_);
        refused_ = {};
        Apply(refused.key, refused.what, refused.accepting(), messages);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        refused_ = {};
        messages.Say("Not changed: the level keeps everything it holds");
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void InspectorPanel::Fault(const std::string& key) const {
    const auto it = faults_.find(key);
    if (it != faults_.end()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kFault);
        ImGui::TextWrapped("%s", it->second.c_str());
        ImGui::PopStyleColor();
    }
}

// Draws the small button in front of an overridden row and ends with SameLine, so the caller must
// draw the row's label next. The id tells the identical "<" buttons apart and is also the key
// under which a refusal is shown.
void InspectorPanel::RevertButton(LevelEditor& editor, size_t component, const std::string& key,
                                  const std::string& id, EditMessages& messages) {
    ImGui::PushID(id.c_str());
    if (ImGui::SmallButton("<")) {
        // The first attempt does not accept losses; the callable repeats it with true. It captures
        // component and key by value because it may run many frames later.
        Apply(id, "Revert " + key, editor.RevertToTemplate(component, key), messages,
              Accepting(editor,
                        [&editor, component, key] { return editor.RevertToTemplate(component, key, true); }));
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Overridden: revert to the template's value");
    }
    ImGui::PopID();
    ImGui::SameLine();
}

void InspectorPanel::Header(LevelEditor& editor, const InspectedObject& o, EditMessages& messages) {
    const bool linked = !o.templateName.empty();
    // Keeps the labels of a template instance in one column: an overridden row gets the revert
    // button, another row an empty space of the same width. With "<" 7 wide and a padding of 4 on
    // each side, that is 15. An object without a template gets neither.
    const auto slot = [&](const char* key) {
        if (linked && Contains(o.headerOverrides, key)) {
            RevertButton(editor, LevelEditor::kHeader, key, std::string("h/") + key, messages);
        } else if (linked) {
            ImGui::Dummy(ImVec2(ImGui::CalcTextSize("<").x + ImGui::GetStyle().FramePadding.x * 2, 0));
            ImGui::SameLine();
        }
    };
    const auto marked = [&](const char* key) { return linked && Contains(o.headerOverrides, key); };

    // Name.
    {
        slot("name");
        LevelJson& name = Shown("h/name", o.name);
        std::string text = name.get<std::string>();
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(
            marked("name") ? ImVec4(0.45f, 0.75f, 1.0f, 1.0f) : ImGui::GetStyleColorVec4(ImGuiCol_Text),
            "name");
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x * 0.4f);
        ImGui::SetNextItemWidth(-FLT_MIN);
        // InputText edits the local text, which is gone after this frame, so each change is stored
        // in pending_ and Shown brings it back in the next one.
        if (ImGui::InputText("##name", &text)) {
            pending_ = {"h/name", text};
        }
        if (ImGui::IsItemDeactivatedAfterEdit() && pending_.key == "h/name") {
            // Taken out and cleared before applying, so that the next frame shows the level's own
            // name whether the rename was accepted or refused.
            const LevelJson value = pending_.value;
            pending_ = {};
            Apply("h/name", "Rename", editor.SetHeader("name", value), messages);
        }
        Fault("h/name");
    }
    // Flags and layer.
    for (const char* key : {"active", "static"}) {
        slot(key);
        // A checkbox is finished by a single click, so it needs no pending value. If the change is
        // refused, the next frame draws the level's value again.
        bool on = std::string_view(key) == "active" ? o.active : o.isStatic;
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(
            marked(key) ? ImVec4(0.45f, 0.75f, 1.0f, 1.0f) : ImGui::GetStyleColorVec4(ImGuiCol_Text), "%s",
            key);
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x * 0.4f);
        // Both checkboxes use the label "##flag" and differ only by this ID.
        ImGui::PushID(key);
        if (ImGui::Checkbox("##flag", &on)) {
            Apply(std::string("h/") + key, std::string("Set ") + key, editor.SetHeader(key, on), messages);
        }
        ImGui::PopID();
        Fault(std::string("h/") + key);
    }
    {
        slot("layer");
        FieldChoices choices = ChoicesOf(editor);
        // The layer has no schema of its own in the inspected object, so one is made here to let
        // the enumeration widget draw it as a choice of names.
        FieldSchema layerSchema;
        layerSchema.name = "layer";
        layerSchema.kind = FieldKind::Enumeration;
        layerSchema.enumNames = choices.layers;
        LevelJson layer = o.layer;
        if (FieldWidget("layer", layerSchema, layer, "", choices, marked("layer")).committed) {
            Apply("h/layer", "Set layer", editor.SetHeader("layer", layer), messages);
        }
        Fault("h/layer");
    }
    if (linked) {
        ImGui::TextDisabled(o.instanceRoot ? "instance of the template %s" : "part of an instance of %s",
                            o.templateName.c_str());
    }

    // Transform: numbers in the parent's space, the turn as Euler angles in degrees.
    ImGui::Separator();
    ImGui::TextDisabled("Transform (local; rotation in degrees)");
    FieldChoices none;
    const struct {
        const char* key;
        const char* label;
        Vec3 value;
    } rows[] = {{"position", "position", o.position},
                {"rotation", "rotation", o.eulerAngles},
                {"scale", "scale", o.scale}};
    for (const auto& row : rows) {
        slot(row.key);
        const std::string key = std::string("h/") + row.key;
        LevelJson& value = Shown(key, JsonOf(row.value));
        ImGui::PushID(row.key);
        const WidgetResult r = FieldWidget(row.label, Vec3Schema(row.key), value, "", none, marked(row.key));
        ImGui::PopID();
        // Needed only for the first change, while value still refers to scratch_. From the next
        // frame on Shown returns pending_.value itself, and the widget writes straight into it.
        if (r.changed && pending_.key != key) {
            pending_ = {key, value};
        }
        if (r.committed) {
            // Read before pending_ is cleared, since value may be a reference into it. A commit
            // without an earlier change finds no pending entry and uses the drawn value.
            const Vec3 v = Vec3Of(pending_.key == key ? pending_.value : value);
            pending_ = {};
            const std::string_view k = row.key;
            Apply(key, std::string("Set ") + row.key,
                  k == "position"   ? editor.Move(v)
                  : k == "rotation" ? editor.Rotate(v)
                                    : editor.Scale(v),
                  messages);
        }
        Fault(key);
    }
}

void InspectorPanel::Component(LevelEditor& editor, size_t index, const InspectedComponent& c,
                               EditMessages& messages, ReferencePick& pick, FieldChoices& choices) {
    // Two components with the same title or field names would collide without the index. The early
    // return for a folded component must pop it as well.
    ImGui::PushID(static_cast<int>(index));
    const std::string title = c.key + (c.enabled ? "" : "  (disabled)");
    if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::PopID();
        return;
    }
    // Relies on a selection being present; Draw tests Inspect for null before each call.
    const bool linked = !editor.Inspect()->templateName.empty();
    // Field "speed" of component 2 gets the key "c2/speed", used for its pending value and its
    // fault alike, and distinct from the "h/" keys of the header.
    const std::string prefix = fmt::format("c{}/", index);
    const auto slot = [&](bool overridden, const std::string& field) {
        if (overridden) {
            RevertButton(editor, index, field, prefix + field, messages);
        } else if (linked) {
            ImGui::Dummy(ImVec2(ImGui::CalcTextSize("<").x + ImGui::GetStyle().FramePadding.x * 2, 0));
            ImGui::SameLine();
        }
    };
    {
        slot(c.enabledOverridden, "enabled");
        FieldSchema enabledSchema;
        enabledSchema.name = "enabled";
        enabledSchema.kind = FieldKind::Bool;
        LevelJson enabled = c.enabled;
        if (FieldWidget("enabled", enabledSchema, enabled, "", choices, c.enabledOverridden).committed) {
            Apply(prefix + "enabled", "Set enabled", editor.SetField(index, "enabled", enabled), messages,
                  Accepting(editor, [&editor, index, enabled] {
                      return editor.SetField(index, "enabled", enabled, true);
                  }));
        }
        Fault(prefix + "enabled");
    }
    for (const editor::InspectedField& f : c.fields) {
        const std::string& name = f.schema->name;
        const std::string key = prefix + name;
        ImGui::PushID(name.c_str());
        slot(f.overridden, name);
        // The owner is compared too, because another object may have the same field at the same
        // component index.
        const bool pickingHere =
            pick.active && pick.component == index && pick.field == name && pick.owner == editor.selection();
        // choices is shared by all the fields of the object, so both marks are set anew for each
        // one. A pickAsked left from an earlier field would start a pick here as well.
        choices.picking = pickingHere ? &pick.pointer : nullptr;
        choices.pickAsked = false;
        LevelJson& value = Shown(key, f.value);
        const WidgetResult r = FieldWidget(name.c_str(), *f.schema, value, "", choices, f.overridden);
        if (choices.pickAsked) {
            // Replaces a pick already under way. The field's value is kept with it because the
            // click arrives later, and for a list entry such as "/2" the other entries must be
            // written back unchanged.
            pick = {true, editor.selection(), index, name, choices.pickPointer, f.value};
            messages.Say(fmt::format("Click the object {}.{} should refer to (Esc to stop)", c.type, name));
        }
        if (r.changed && pending_.key != key) {
            pending_ = {key, value};
        }
        if (r.committed) {
            // A copy, because value may refer to pending_.value, which the next line clears. The
            // callable keeps its own copy for the same reason.
            const LevelJson applied = pending_.key == key ? pending_.value : value;
            pending_ = {};
            Apply(key, "Set " + name, editor.SetField(index, name, applied), messages,
                  Accepting(editor, [&editor, index, name, applied] {
                      return editor.SetField(index, name, applied, true);
                  }));
        } else if (pending_.key == key && !ImGui::IsAnyItemActive()) {
            // While a text box or a drag is still active the value is kept, so a half-typed edit
            // survives from frame to frame.
            pending_ = {};  // left without finishing (Esc)
        }
        Fault(key);
        ImGui::PopID();
    }
    if (!c.commands.empty()) {
        ImGui::Spacing();
        const float right = ImGui::GetWindowContentRegionMax().x;
        for (size_t i = 0; i < c.commands.size(); ++i) {
            const std::string& command = c.commands[i];
            if (i > 0) {
                // Finds where this button would end, in screen coordinates, from the right edge of
                // the one before. If that ended at 300, with spacing 8, text 60 and padding 4
                // twice, the result is 376; in a window starting at 100 that is 276, so the button
                // stays on the line if right is 290.
                const float next = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x +
                                   ImGui::CalcTextSize(command.c_str()).x +
                                   ImGui::GetStyle().FramePadding.x * 2;
                if (next - ImGui::GetWindowPos().x < right) {
                    ImGui::SameLine();
                }
            }
            if (ImGui::Button(command.c_str())) {
                // The "!" keeps a command's fault apart from that of a field with the same name.
                Apply(prefix + "!" + command, command, editor.RunCommand(index, command), messages,
                      Accepting(editor, [&editor, index, command] {
                          return editor.RunCommand(index, command, true);
                      }));
            }
        }
        // Faults come after the last button, because text between the buttons would break their
        // line and become the item that GetItemRectMax measures.
        for (const std::string& command : c.commands) {
            Fault(prefix + "!" + command);
        }
    }
    ImGui::PopID();
}

void InspectorPanel::Draw(LevelEditor& editor, EditMessages& messages, ReferencePick& pick) {
    // Comes before the early return so that an open dialog is drawn even with nothing selected,
    // and before the selection is compared because accepting a change may select another object.
    LossesDialog(messages);
    // Keys such as "c0/speed" do not name the object, so an unfinished edit or a fault left from
    // the last selection would appear on the new one.
    if (!(shownFor_ == editor.selection())) {
        shownFor_ = editor.selection();
        pending_ = {};
        faults_.clear();
    }
    const InspectedObject* o = editor.Inspect();
    if (o == nullptr) {
        ImGui::TextDisabled("Nothing selected: click an object in the view or the hierarchy.");
        return;
    }
    // Copied: a change replaces what the editor inspects.
    const InspectedObject shown = *o;
    ImGui::TextUnformatted(shown.path.c_str());
    ImGui::Separator();
    Header(editor, shown, messages);
    FieldChoices choices = ChoicesOf(editor);
    for (size_t i = 0; i < shown.components.size(); ++i) {
        if (editor.Inspect() == nullptr) {
            break;  // the change removed the selection
        }
        Component(editor, i, shown.components[i], messages, pick, choices);
    }
}

// Returns whether the click was used up by a pick; false leaves it to the caller. A pick ends with
// the first click, even if the change is then refused.
bool InspectorPanel::FinishPick(LevelEditor& editor, EditMessages& messages, ReferencePick& pick,
                                const GameObject& target) {
    if (!pick.active) {
        return false;
    }
    pick.active = false;
    LevelJson value = pick.value;
    const std::string path = target.Path();
    // An empty pointer means the field is itself the reference and is replaced whole. With "/2"
    // only the list's third entry becomes the target's path.
    if (pick.pointer.empty()) {
        value = path;
    } else {
        value[LevelJson::json_pointer(pick.pointer)] = path;
    }
    // The field's owner stays selected: the designer was working on it.
    editor.Select(pick.owner);
    // Locals that the callable can copy: by the time it runs, pick may describe another reference.
    const size_t component = pick.component;
    const std::string field = pick.field;
    // The key has the same form as in Component, so a refusal appears under the field that was
    // picked for.
    Apply(fmt::format("c{}/{}", component, field), "Set " + field, editor.SetField(component, field, value),
          messages, Accepting(editor, [&editor, component, field, value] {
              return editor.SetField(component, field, value, true);
          }));
    return true;
}

}  // namespace lr::desktop
