/*
 * Finds which template entry stands behind an object of the saved level, and reads overrides and
 * template values from the pair. FindTemplateLink follows the address through the JSON with two
 * cursors: the object's entry in the file, and its counterpart in the template, null while the
 * object is written in full. The methods of TemplateLink then work on copies of the two entries,
 * so a link does not depend on the document staying alive. A default link, with an empty name, is
 * the answer for an unlinked object or an address that leads nowhere.
 */
#include "app/editor/template_link.hpp"

namespace lr::editor {

namespace {

const LevelJson* TemplateEntry(const LevelJson& doc, const std::string& name) {
    const auto templates = doc.find("templates");
    if (templates == doc.end() || !templates->is_array()) {
        return nullptr;
    }
    for (const LevelJson& t : *templates) {
        if (t.is_object() && t.value("name", std::string()) == name) {
            return &t;
        }
    }
    return nullptr;
}

const LevelJson& Children(const LevelJson& entry) {
    // Static because the function returns a reference, which must outlive the call.
    static const LevelJson kNone = LevelJson::array();
    const auto it = entry.find("children");
    return it != entry.end() && it->is_array() ? *it : kNone;
}

}  // namespace

TemplateLink FindTemplateLink(const LevelJson& doc, const ObjectAddress& address) {
    TemplateLink link;
    const auto objects = doc.find("objects");
    if (address.empty() || objects == doc.end() || !objects->is_array() ||
        address.steps[0] >= objects->size()) {
        return link;
    }
    static const LevelJson kEmpty = LevelJson::object();
    const LevelJson* entry = &(*objects)[address.steps[0]];
    const LevelJson* proto = nullptr;
    size_t rootDepth = 0;
    // A full entry (or an added child) that names a template starts an instance.
    const auto startsInstance = [&](size_t depth) {
        // Cleared first, so an entry that names no template, or one the document does not define,
        // counts as written in full.
        proto = nullptr;
        if (const auto t = entry->find("template"); t != entry->end() && t->is_string()) {
            proto = TemplateEntry(doc, t->get<std::string>());
            link.templateName = proto != nullptr ? t->get<std::string>() : std::string();
            rootDepth = depth;
        }
    };
    startsInstance(0);
    for (size_t depth = 1; depth < address.steps.size(); ++depth) {
        const uint32_t i = address.steps[depth];
        const LevelJson& kids = Children(*entry);
        // Template children come first in the numbering. If the template has two children, indexes
        // 0 and 1 are overrides matched by position, and index 2 is a child added to the instance,
        // read in full below.
        if (proto != nullptr && i < Children(*proto).size()) {
            // One override entry per template child, {} where nothing differs (all left out when
            // no child differs).
            entry = i < kids.size() ? &kids[i] : &kEmpty;
            // Both cursors go down together, so a grandchild is matched against the template's
            // grandchild. rootDepth stays, since this is still the same instance.
            proto = &Children(*proto)[i];
            continue;
        }
        if (i >= kids.size()) {
            return {};
        }
        entry = &kids[i];
        // An added child does not come from the surrounding template, so the outer link is dropped
        // before checking whether the child starts an instance of its own.
        link.templateName.clear();
        startsInstance(depth);
    }
    if (proto == nullptr) {
        return {};
    }
    // Keeps the steps up to and including the root's: address {3, 1, 2} with rootDepth 1 gives {3,
    // 1}.
    link.instanceRoot.steps.assign(address.steps.begin(),
                                   address.steps.begin() + static_cast<ptrdiff_t>(rootDepth) + 1);
    link.entry = *entry;
    link.templateEntry = *proto;
    return link;
}

std::vector<std::string> TemplateLink::OverriddenHeader() const {
    std::vector<std::string> keys;
    for (const std::string_view key : kHeaderKeys) {
        const auto it = entry.find(key);
        if (it == entry.end()) {
            continue;
        }
        // A name equal to the template's is therefore no override, while other header keys count
        // by being present, whatever their value.
        if (key == "name" && templateEntry.value("name", std::string()) == *it) {
            continue;  // an instance root always names itself
        }
        keys.emplace_back(key);
    }
    return keys;
}

std::vector<std::string> TemplateLink::OverriddenFields(const std::string& componentKey) const {
    std::vector<std::string> fields;
    const auto components = entry.find("components");
    if (components == entry.end() || !components->is_object()) {
        return fields;
    }
    const auto fieldsOf = components->find(componentKey);
    if (fieldsOf == components->end() || !fieldsOf->is_object()) {
        return fields;
    }
    // Presence alone counts here; values are not compared with the template's.
    for (const auto& [field, value] : fieldsOf->items()) {
        fields.push_back(field);
    }
    return fields;
}

LevelJson TemplateLink::TemplateHeaderValue(std::string_view key) const {
    if (const auto it = templateEntry.find(key); it != templateEntry.end()) {
        return *it;
    }
    // What a left-out key means (docs/LEVEL_FORMAT.md).
    if (key == "active") {
        return true;
    }
    if (key == "static") {
        return false;
    }
    if (key == "layer") {
        return 0;
    }
    if (key == "position") {
        return LevelJson::array({0, 0, 0});
    }
    if (key == "rotation") {
        return LevelJson::array({0, 0, 0, 1});
    }
    if (key == "scale") {
        return LevelJson::array({1, 1, 1});
    }
    // Reached for a key without a default, such as a name the template does not give.
    return nullptr;
}

LevelJson TemplateLink::TemplateFieldValue(const std::string& componentKey, const std::string& field) const {
    const auto components = templateEntry.find("components");
    if (components != templateEntry.end() && components->is_object()) {
        if (const auto fields = components->find(componentKey); fields != components->end()) {
            if (const auto value = fields->find(field); value != fields->end()) {
                return *value;
            }
        }
    }
    // A component is on unless its entry says otherwise, so a left-out "enabled" reads as true,
    // even when the template lacks the whole component.
    return field == "enabled" ? LevelJson(true) : LevelJson(nullptr);
}

}  // namespace lr::editor
