#pragma once
// How the level file holds an object: in full, or as part of a template instance, where only what
// differs from the template is written. Read off the saved text itself, so the editor marks
// exactly the values the file overrides.
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/object_address.hpp"
#include "platform/level/level_json.hpp"

namespace lr::editor {

// Header keys of an object entry, in the file's order.
inline constexpr std::string_view kHeaderKeys[] = {"name",     "active",   "static", "layer",
                                                   "position", "rotation", "scale"};

struct TemplateLink {
    // The template the object comes from; empty when the file writes the object in full.
    std::string templateName;
    ObjectAddress instanceRoot;  // the instance's root object (local references are read below it)
    // The object's entry in the file: its header keys and, per component key ("Type", "Type#1"),
    // the fields that differ from the template. An instance root always names itself.
    LevelJson entry = LevelJson::object();
    // The template object's full entry: the values a revert puts back.
    LevelJson templateEntry = LevelJson::object();

    bool linked() const { return !templateName.empty(); }
    // The header keys (name, active, ...) the file overrides.
    std::vector<std::string> OverriddenHeader() const;
    // The fields of the component under `componentKey` the file overrides ("enabled" included).
    std::vector<std::string> OverriddenFields(const std::string& componentKey) const;
    // The template's value of a header key, with the default a left-out key has.
    LevelJson TemplateHeaderValue(std::string_view key) const;
    // The template's value of a component field; null JSON when the template has no such field.
    LevelJson TemplateFieldValue(const std::string& componentKey, const std::string& field) const;
};

// `doc` is the saved level (parsed); `address` the object.
TemplateLink FindTemplateLink(const LevelJson& doc, const ObjectAddress& address);

}  // namespace lr::editor
