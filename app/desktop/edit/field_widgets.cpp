/*
 * Draws one editable row or subtree for a JSON value, choosing the widget by the kind in its
 * schema and writing edits straight into that value. Widget is the centre: lists and records call
 * it again for their parts, extending the pointer path on the way down, while simple kinds get a
 * label and one control. The results of the parts are merged on the way back up, so the caller
 * learns whether anything in the subtree changed and whether an edit was completed. FieldChoices
 * brings in the layer and template names and carries a request to pick a reference back out.
 */
#include "app/desktop/edit/field_widgets.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace lr::desktop {

namespace {

using editor::FieldKind;
using editor::FieldSchema;

// Text colour for the labels of marked fields, used by both plain rows and tree nodes.
const ImVec4 kMarked{0.45f, 0.75f, 1.0f, 1.0f};

// The label column: a fixed share of the panel, so the widgets line up.
void Label(const char* label, bool marked) {
    ImGui::AlignTextToFramePadding();
    if (marked) {
        ImGui::PushStyleColor(ImGuiCol_Text, kMarked);
    }
    ImGui::TextUnformatted(label);
    if (marked) {
        ImGui::PopStyleColor();
    }
    // The tooltip gives the full text of a label that is wider than its column and so runs under
    // the widget.
    if (ImGui::IsItemHovered() && ImGui::CalcTextSize(label).x > ImGui::GetContentRegionAvail().x * 0.4f) {
        ImGui::SetTooltip("%s", label);
    }
    // The widget starts at 40% of the content width, e.g. at 120 when that is 300, and the tiny
    // negative width stretches it to the right edge.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x * 0.4f);
    ImGui::SetNextItemWidth(-FLT_MIN);
}

// Asks ImGui about the last item drawn, so it must be called right after the input and before any
// other item. While the designer types, the first flag can be set on many frames; the second is
// set once, when the input is left after an edit.
WidgetResult Finished(bool changed) {
    return {changed, ImGui::IsItemDeactivatedAfterEdit()};
}

// Anything that is not a number, such as null, reads as 0.
float FloatOf(const LevelJson& v) {
    return v.is_number() ? v.get<float>() : 0.0f;
}

// n floats side by side, each its own field (only the one typed into is read back, so the others
// keep their exact values).
WidgetResult Floats(LevelJson& value, size_t n, const char* const* names) {
    // A value of another shape becomes n zeros first, so that value[i] below always exists. The
    // result reports only what the designer types, not this reshaping.
    if (!value.is_array() || value.size() != n) {
        value = LevelJson::array();
        for (size_t i = 0; i < n; ++i) {
            value.push_back(0.0f);
        }
    }
    WidgetResult r;
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    // n fields share the row with n - 1 gaps: 200 wide with a spacing of 4 and n = 4 gives (200 -
    // 12) / 4 = 47 each.
    const float width =
        (ImGui::CalcItemWidth() - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        // The inputs all have the label "##f", so the index keeps their ImGui ids apart.
        ImGui::PushID(static_cast<int>(i));
        if (i > 0) {
            ImGui::SameLine(0, spacing);
        }
        ImGui::SetNextItemWidth(width);
        float f = FloatOf(value[i]);
        const bool changed = ImGui::InputFloat("##f", &f, 0.0f, 0.0f, "%g");
        // JSON has no notation for infinity or NaN, so only finite numbers are stored.
        if (changed && std::isfinite(f)) {
            value[i] = JsonFloat(f);
        }
        r |= Finished(changed);
        if (names != nullptr && ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", names[i]);
        }
        ImGui::PopID();
    }
    return r;
}

// The swatch only shows the colour; editing happens in the four floats beside it. A value that is
// not yet four entries long is previewed as opaque black.
WidgetResult ColorSwatchAndFloats(LevelJson& value) {
    static const char* const kChannels[] = {"red", "green", "blue", "alpha"};
    const ImVec4 shown{value.is_array() && value.size() == 4 ? FloatOf(value[0]) : 0.0f,
                       value.is_array() && value.size() == 4 ? FloatOf(value[1]) : 0.0f,
                       value.is_array() && value.size() == 4 ? FloatOf(value[2]) : 0.0f,
                       value.is_array() && value.size() == 4 ? FloatOf(value[3]) : 1.0f};
    ImGui::ColorButton("##swatch", shown, ImGuiColorEditFlags_AlphaPreviewHalf,
                       ImVec2(ImGui::GetFrameHeight(), 0));
    ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
    // The width set by Label applies to the next item only and the swatch has used it up, so it is
    // set again for Floats to divide.
    ImGui::SetNextItemWidth(-FLT_MIN);
    return Floats(value, 4, kChannels);
}

// With none given, the list starts with that entry, which stands for the empty string; with
// nullptr there is no such entry. A choice is a whole edit, so both flags are set together, and
// choosing the current option again reports nothing.
WidgetResult Combo(std::string& current, const std::vector<std::string>& options, const char* none) {
    WidgetResult r;
    if (ImGui::BeginCombo("##combo", current.empty() && none != nullptr ? none : current.c_str())) {
        if (none != nullptr && ImGui::Selectable(none, current.empty())) {
            current.clear();
            r = {true, true};
        }
        for (const std::string& option : options) {
            if (ImGui::Selectable(option.c_str(), option == current)) {
                r = {option != current, option != current};
                current = option;
            }
        }
        ImGui::EndCombo();
    }
    return r;
}

WidgetResult LayerMask(LevelJson& value, const std::vector<std::string>& layers) {
    std::vector<std::string> on;
    if (value.is_array()) {
        for (const LevelJson& v : value) {
            // Entries that are not strings are shown as their JSON text rather than hidden.
            on.push_back(v.is_string() ? v.get<std::string>() : v.dump());
        }
    }
    std::string preview;
    for (const std::string& name : on) {
        preview += (preview.empty() ? "" : ", ") + name;
    }
    WidgetResult r;
    if (ImGui::BeginCombo("##layers", preview.empty() ? "Nothing" : preview.c_str())) {
        for (const std::string& layer : layers) {
            const bool isOn = std::find(on.begin(), on.end(), layer) != on.end();
            // The popup stays open so that several layers can be switched in one go.
            if (ImGui::Selectable(layer.c_str(), isOn, ImGuiSelectableFlags_DontClosePopups)) {
                // Rebuilt in the layers' order, as the file writes them.
                LevelJson next = LevelJson::array();
                for (const std::string& l : layers) {
                    // The clicked layer is inverted and the others keep their state: with layers
                    // A, B, C and C, A switched on, a click on B gives A, B, C. Names that are not
                    // among the layers are not carried over.
                    const bool keep = l == layer ? !isOn : std::find(on.begin(), on.end(), l) != on.end();
                    if (keep) {
                        next.push_back(l);
                    }
                }
                value = std::move(next);
                r = {true, true};
            }
        }
        ImGui::EndCombo();
    }
    return r;
}

WidgetResult Reference(LevelJson& value, const std::string& pointer, FieldChoices& choices) {
    // True while this very field is waiting for a pick; the pointer path tells it apart from other
    // reference fields.
    const bool picking = choices.picking != nullptr && *choices.picking == pointer;
    // Room for both buttons: each has padding on its two sides, hence 4, and there is one gap
    // before each, hence 2.
    const float buttons = ImGui::CalcTextSize("Pick").x + ImGui::CalcTextSize("x").x +
                          ImGui::GetStyle().FramePadding.x * 4 + ImGui::GetStyle().ItemInnerSpacing.x * 2;
    ImGui::SetNextItemWidth(std::max(40.0f, ImGui::CalcItemWidth() - buttons));
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    WidgetResult r;
    if (value.is_object()) {
        // A path inside the instance: shown, not typed (pick another object to change it).
        std::string shown = ReferenceText(value);
        ImGui::InputText("##ref", &shown, ImGuiInputTextFlags_ReadOnly);
    } else {
        const bool changed = ImGui::InputTextWithHint("##ref", "None", &text);
        if (changed) {
            // An emptied text means no reference and is stored as null, not as an empty string.
            value = text.empty() ? LevelJson(nullptr) : LevelJson(text);
        }
        r |= Finished(changed);
    }
    ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
    if (picking) {
        ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    }
    if (ImGui::SmallButton("Pick")) {
        // Only the request is noted here; the value stays as it is until the caller acts on it.
        choices.pickAsked = true;
        choices.pickPointer = pointer;
    }
    if (picking) {
        ImGui::PopStyleColor();
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Click an object in the hierarchy or the view to refer to it");
    }
    ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
    // Clearing a reference that is already null is not reported as a change.
    if (ImGui::SmallButton("x") && !value.is_null()) {
        value = nullptr;
        r = {true, true};
    }
    return r;
}

// Curve keys [time, value, in, out] and gradient keys, one row each, with add and remove.
WidgetResult KeyRows(LevelJson& keys, size_t width, const char* const* names, const LevelJson& newKey,
                     size_t timeAt) {
    if (!keys.is_array()) {
        keys = LevelJson::array();
    }
    WidgetResult r;
    for (size_t i = 0; i < keys.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::SmallButton("x")) {
            keys.erase(i);
            r = {true, true};
            // The id is popped before leaving the loop, as every PushID needs its PopID. The keys
            // behind the erased one have moved down by one, so the remaining rows wait for the
            // next frame.
            ImGui::PopID();
            break;
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-FLT_MIN);
        r |= Floats(keys[i], width, names);
        ImGui::PopID();
    }
    if (ImGui::SmallButton("+ key")) {
        LevelJson key = newKey;
        // The new key goes one unit of time after the last: a last key at 2.5 gives 3.5. With no
        // keys yet, the time in newKey stands.
        if (!keys.empty() && keys.back().is_array() && keys.back().size() > timeAt) {
            key[timeAt] = JsonFloat(FloatOf(keys.back()[timeAt]) + 1.0f);  // after the last key
        }
        keys.push_back(std::move(key));
        r = {true, true};
    }
    return r;
}

WidgetResult Nested(const char* label, bool marked, const std::string& summary,
                    const std::function<WidgetResult()>& body) {
    if (marked) {
        ImGui::PushStyleColor(ImGuiCol_Text, kMarked);
    }
    // The id comes from the label alone, so the node stays open when the summary changes, say from
    // "[2]" to "[3]".
    const bool open =
        ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_SpanAvailWidth, "%s  %s", label, summary.c_str());
    // Popped before the body runs, so that the mark does not tint the fields inside.
    if (marked) {
        ImGui::PopStyleColor();
    }
    WidgetResult r;
    // A closed node never runs its body, so nothing inside it is drawn or reshaped.
    if (open) {
        r = body();
        ImGui::TreePop();
    }
    return r;
}

// Declared ahead because ListWidget and Widget call each other.
WidgetResult Widget(const char* label, bool marked, const FieldSchema& schema, LevelJson& value,
                    const std::string& pointer, FieldChoices& choices);

WidgetResult ListWidget(const char* label, bool marked, const FieldSchema& schema, LevelJson& value,
                        const std::string& pointer, FieldChoices& choices) {
    // Done even when the node is closed, since the summary counts the entries.
    if (!value.is_array()) {
        value = LevelJson::array();
    }
    return Nested(label, marked, "[" + std::to_string(value.size()) + "]", [&]() {
        WidgetResult r;
        if (schema.children.empty()) {
            return r;
        }
        // One schema describes every entry of the list.
        const FieldSchema& entry = schema.children[0];
        for (size_t i = 0; i < value.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            const std::string name = std::to_string(i);
            if (ImGui::SmallButton("x")) {
                value.erase(i);
                ImGui::PopID();
                // Leaves at once because the later indices have shifted; the rest of the list is
                // drawn again next frame.
                return WidgetResult{true, true};
            }
            ImGui::SameLine();
            // The index extends the path: entry 2 of "/items" is "/items/2", and a field "target"
            // in it "/items/2/target".
            r |= Widget(name.c_str(), false, entry, value[i], pointer + "/" + name, choices);
            ImGui::PopID();
        }
        if (ImGui::SmallButton("+ entry")) {
            value.push_back(schema.newEntry);
            r = {true, true};
        }
        return r;
    });
}

WidgetResult Widget(const char* label, bool marked, const FieldSchema& schema, LevelJson& value,
                    const std::string& pointer, FieldChoices& choices) {
    static const char* const kVec[] = {"x", "y", "z"};
    static const char* const kCurveKey[] = {"time", "value", "in tangent", "out tangent"};
    static const char* const kColorKey[] = {"red", "green", "blue", "alpha", "time"};
    static const char* const kAlphaKey[] = {"alpha", "time"};
    // Kinds with parts draw their own tree node and return here; the rest fall through to the
    // label column and the second switch.
    switch (schema.kind) {
        case FieldKind::List:
            return ListWidget(label, marked, schema, value, pointer, choices);
        case FieldKind::Record:
            return Nested(label, marked, "", [&]() {
                WidgetResult r;
                if (!value.is_object()) {
                    value = LevelJson::object();
                }
                for (const FieldSchema& field : schema.children) {
                    ImGui::PushID(field.name.c_str());
                    // Indexing by name adds a missing field as null, which the widgets read as
                    // their empty value: false, 0 or no text.
                    r |= Widget(field.name.c_str(), false, field, value[field.name],
                                pointer + "/" + field.name, choices);
                    ImGui::PopID();
                }
                return r;
            });
        case FieldKind::Curve:
            return Nested(
                label, marked, std::to_string(value.is_array() ? value.size() : 0) + " keys", [&]() {
                    return KeyRows(value, 4, kCurveKey, LevelJson::array({0.0f, 0.0f, 0.0f, 0.0f}), 0);
                });
        case FieldKind::Gradient:
            return Nested(label, marked, "", [&]() {
                if (!value.is_object()) {
                    value = LevelJson::object();
                }
                WidgetResult r;
                ImGui::TextDisabled("colour keys (r, g, b, a, time)");
                // Both key lists have buttons with the same labels, so each needs an id scope of
                // its own.
                ImGui::PushID("colour");
                // The last argument is where the time sits in a key: fifth here, second in the
                // alpha keys, first in a curve's.
                r |= KeyRows(value["colorKeys"], 5, kColorKey,
                             LevelJson::array({1.0f, 1.0f, 1.0f, 1.0f, 0.0f}), 4);
                ImGui::PopID();
                ImGui::TextDisabled("alpha keys (alpha, time)");
                ImGui::PushID("alpha");
                r |= KeyRows(value["alphaKeys"], 2, kAlphaKey, LevelJson::array({1.0f, 0.0f}), 1);
                ImGui::PopID();
                return r;
            });
        default:
            break;
    }
    Label(label, marked);
    switch (schema.kind) {
        case FieldKind::Bool: {
            bool b = value.is_boolean() && value.get<bool>();
            if (ImGui::Checkbox("##b", &b)) {
                value = b;
                return {true, true};
            }
            return {};
        }
        case FieldKind::Int: {
            // A number that is not an integer is shown as 0, but the value is only overwritten
            // once the designer edits it.
            int i = value.is_number_integer() ? value.get<int>() : 0;
            const bool changed = ImGui::InputInt("##i", &i, 0, 0);
            if (changed) {
                value = i;
            }
            // The limits are a hint only; the typed number is stored as it is.
            if (ImGui::IsItemHovered() && std::isfinite(schema.rules.min)) {
                ImGui::SetTooltip("%g to %g", schema.rules.min, schema.rules.max);
            }
            return Finished(changed);
        }
        case FieldKind::Float: {
            float f = FloatOf(value);
            const bool changed = ImGui::InputFloat("##f", &f, 0.0f, 0.0f, "%g");
            if (changed && std::isfinite(f)) {
                value = JsonFloat(f);
            }
            if (ImGui::IsItemHovered() && schema.rules.positive) {
                ImGui::SetTooltip("greater than 0");
            }
            return Finished(changed);
        }
        case FieldKind::String: {
            std::string s = value.is_string() ? value.get<std::string>() : std::string();
            const bool changed = ImGui::InputText("##s", &s);
            if (changed) {
                value = s;
            }
            return Finished(changed);
        }
        case FieldKind::Vec2:
            return Floats(value, 2, kVec);
        case FieldKind::Vec3:
            return Floats(value, 3, kVec);
        case FieldKind::Color:
            return ColorSwatchAndFloats(value);
        case FieldKind::Layers:
            return LayerMask(value, choices.layers);
        case FieldKind::Template: {
            std::string name = value.is_string() ? value.get<std::string>() : std::string();
            const WidgetResult r = Combo(name, choices.templates, "None");
            if (r.changed) {
                // The "None" entry comes back as an empty name and is stored as null.
                value = name.empty() ? LevelJson(nullptr) : LevelJson(name);
            }
            return r;
        }
        case FieldKind::Enumeration: {
            std::string name = value.is_string() ? value.get<std::string>() : std::string();
            // An enumeration offers no empty choice, hence the nullptr.
            const WidgetResult r = Combo(name, schema.enumNames, nullptr);
            if (r.changed) {
                value = name;
            }
            return r;
        }
        case FieldKind::Reference:
            return Reference(value, pointer, choices);
        default:
            return {};
    }
}

}  // namespace

WidgetResult FieldWidget(const char* label, const editor::FieldSchema& schema, LevelJson& value,
                         const std::string& pointer, FieldChoices& choices, bool marked) {
    return Widget(label, marked, schema, value, pointer, choices);
}

std::string ReferenceText(const LevelJson& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // The member is looked up only after contains has confirmed it, as indexing a const object by
    // a missing key is not allowed. A local path "door/hinge" reads "door/hinge (in this
    // instance)".
    if (value.is_object() && value.contains("local") && value["local"].is_string()) {
        const std::string path = value["local"].get<std::string>();
        return (path.empty() ? std::string("the instance itself") : path) + " (in this instance)";
    }
    return "None";
}

}  // namespace lr::desktop
