/*
 * Turns the designer's actions on the level into changes of the document and builds the view of
 * the selected object that the inspector shows. An edit is wrapped in a callback that goes through
 * EditSelected, or straight to the document's Apply for a new instance; the callback works on the
 * context it is handed, and returning false drops the change. Inspect takes values from the live
 * level but template overrides from the saved text, and keeps its result until the generation or
 * selection moves or an edit resets it. Reading and editing both number components by their place
 * in the list AuthoredComponents returns, so they must share that list.
 */
#include "app/editor/level_editor.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "app/level_authoring.hpp"
#include "platform/core/scene.hpp"
#include "platform/level/authoring.hpp"
#include "platform/level/json_field_reader.hpp"
#include "platform/level/json_field_writer.hpp"
#include "platform/level/level_path_index.hpp"

namespace lr::editor {

namespace {

// The components the file lists for an object: all but the transform.
std::vector<Component*> AuthoredComponents(const GameObject& obj) {
    // The index into this list is the `component` argument of SetField, RunCommand and
    // RevertToTemplate. Changing the filter or the order here shifts those indexes for all of
    // them.
    std::vector<Component*> out;
    for (const auto& c : obj.components()) {
        if (c->IsAlive() && dynamic_cast<const Transform*>(c.get()) == nullptr) {
            out.push_back(c.get());
        }
    }
    return out;
}

// "Type" for the first component of a type, "Type#1" for the second, as the file keys them.
std::vector<std::string> ComponentKeys(const std::vector<Component*>& components) {
    // Counts how often each type has come up so far. Door, Light, Door gives "Door", "Light",
    // "Door#1": the second Door finds a count of 1 and takes it as its suffix.
    std::map<std::string, int> seen;
    std::vector<std::string> keys;
    for (const Component* c : components) {
        const int n = seen[c->TypeName()]++;
        keys.push_back(n == 0 ? std::string(c->TypeName()) : fmt::format("{}#{}", c->TypeName(), n));
    }
    return keys;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: tolower is undefined for negative values, which the bytes
    // of non-ASCII UTF-8 text are where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "Name (n)" with the smallest n no sibling has; a name already ending in " (k)" counts on from its
// stem.
std::string UniqueName(const std::string& name, const std::vector<const GameObject*>& siblings) {
    std::string stem = name;
    // For "Crate (2)" the " (" is at 5 and the size is 9, so the digit range is index 7 alone and
    // the stem becomes "Crate". "Crate ()" fails open + 3 < size (8 < 8) and stays whole, since
    // all_of would accept the empty range. An empty name stops at the npos test, before back()
    // could be called on it.
    if (const size_t open = name.rfind(" (");
        open != std::string::npos && name.back() == ')' && open + 3 < name.size() &&
        std::all_of(name.begin() + static_cast<ptrdiff_t>(open) + 2, name.end() - 1,
                    [](unsigned char c) { return std::isdigit(c); })) {
        stem = name.substr(0, open);
    }
    std::set<std::string> taken;
    for (const GameObject* s : siblings) {
        taken.insert(s->name);
    }
    // Fills gaps: with "Crate", "Crate (1)" and "Crate (3)" taken, the answer is "Crate (2)". The
    // number in the original name is not a starting point, so copying "Crate (3)" gives the same
    // result.
    for (int n = 1;; ++n) {
        std::string candidate = fmt::format("{} ({})", stem, n);
        if (taken.count(candidate) == 0) {
            return candidate;
        }
    }
}

// A null parent stands for the top of the hierarchy, where the siblings are the scene's roots. The
// object whose siblings are wanted is in the list too.
std::vector<const GameObject*> SiblingsOf(const Scene& scene, const Transform* parent) {
    std::vector<const GameObject*> out;
    if (parent != nullptr) {
        for (const Transform* child : parent->children()) {
            out.push_back(&child->gameObject());
        }
    } else {
        for (const GameObject* root : scene.Roots()) {
            out.push_back(root);
        }
    }
    return out;
}

// Climbs from `obj` to its root, so `tree` itself counts as inside. A null `obj` is inside
// nothing, which lets an unset reference be passed in directly.
bool IsInside(const GameObject* obj, const GameObject& tree) {
    for (const GameObject* at = obj; at != nullptr;
         at = at->transform().parent() != nullptr ? &at->transform().parent()->gameObject() : nullptr) {
        if (at == &tree) {
            return true;
        }
    }
    return false;
}

// Names every reference of a component that points into `tree`, as "Type.field[2]".
class ReferencesInto final : public FieldVisitor {
public:
    // Keeps references to `tree` and `out`, so both must outlive the visitor; found paths are
    // appended to whatever `out` already holds.
    ReferencesInto(const GameObject& tree, std::string owner, std::vector<std::string>& out)
        : tree_(tree), owner_(std::move(owner)), out_(out) {}

    // Plain fields hold no reference, yet each still calls Name: inside a list that call is what
    // advances the entry index.
    void Field(const char* name, bool&) override { Name(name); }
    void Field(const char* name, int32_t&, const FieldRules&) override { Name(name); }
    void Field(const char* name, float&, const FieldRules&) override { Name(name); }
    void Field(const char* name, std::string&) override { Name(name); }
    void Field(const char* name, Vec2&) override { Name(name); }
    void Field(const char* name, Vec3&) override { Name(name); }
    void Field(const char* name, Color&) override { Name(name); }
    void Field(const char* name, Curve&) override { Name(name); }
    void Field(const char* name, ColorGradient&) override { Name(name); }
    void Field(const char* name, LayerBits&) override { Name(name); }
    void Field(const char* name, TemplateRef&) override { Name(name); }
    void Enumeration(const char* name, int&, std::span<const std::string_view>) override { Name(name); }
    void Reference(const char* name, RefSlot& slot) override {
        // Name runs before the test so that entries pointing elsewhere are counted as well. If
        // only the third entry of a list points into the tree, it must be reported as [2], not
        // [0].
        const std::string where = Name(name);
        if (IsInside(slot.getObject(slot.ref), tree_)) {
            out_.push_back(where);
        }
    }
    bool BeginList(const char* name, size_t&) override {
        // Name runs before the push, so the list's own path is built from the level around it, and
        // a list within a list takes its index from the outer one.
        path_.push_back({Name(name), 0, true});
        return true;
    }
    void EndList() override { path_.pop_back(); }
    bool BeginRecord(const char* name) override {
        path_.push_back({Name(name), 0, false});
        return true;
    }
    void EndRecord() override { path_.pop_back(); }
    bool Writes() const override { return false; }

private:
    // One open list or record. `next` is the index of the coming entry and matters for lists
    // alone.
    struct Level {
        std::string path;
        size_t next = 0;
        bool list = false;
    };
    // The path of the field being visited (list entries are visited without a name).
    std::string Name(const char* name) {
        // With owner "Yard/Gate: Door", a field "target" gives "Yard/Gate: Door.target". A record
        // that is the first entry of a list "steps" gives "Yard/Gate: Door.steps[0]", and its
        // field "to" then gives "Yard/Gate: Door.steps[0].to".
        if (path_.empty()) {
            return fmt::format("{}.{}", owner_, name != nullptr ? name : "");
        }
        Level& at = path_.back();
        // Reading the path of a list entry also moves the index on, so Name must be called exactly
        // once per visited entry.
        if (at.list) {
            return fmt::format("{}[{}]", at.path, at.next++);
        }
        return fmt::format("{}.{}", at.path, name != nullptr ? name : "");
    }

    const GameObject& tree_;
    std::string owner_;
    std::vector<std::string>& out_;
    std::vector<Level> path_;
};

// Lists what the command could not keep, in `lootrun author`'s words, and refuses the change unless
// the losses are accepted.
bool KeepOrRefuse(Context& context, const std::vector<std::string>& losses, bool accept,
                  std::string_view what, const app::AuthoringWhere& where, std::string& error) {
    // Losses are logged whether or not they are accepted, so a forced change still tells the
    // designer what it dropped.
    for (const std::string& lost : losses) {
        context.log().Info(app::LossLine(where, what, lost));
    }
    if (losses.empty() || accept) {
        return true;
    }
    error = fmt::format("{}: not changed: {} authored {} would be lost; apply it anyway to keep the change",
                        where.level, losses.size(), losses.size() == 1 ? "value" : "values");
    return false;
}

}  // namespace

void LevelEditor::SelectObject(const GameObject* obj) {
    Select(obj != nullptr ? ObjectAddress::Of(*obj) : ObjectAddress{});
}

const std::vector<FieldSchema>& LevelEditor::Schema(const std::string& componentType) {
    // The map doubles as storage: InspectedField::schema points into these vectors. Adding another
    // type leaves existing map entries where they are, so those pointers stay good as long as no
    // entry is erased or altered.
    auto it = schemas_.find(componentType);
    if (it == schemas_.end()) {
        it = schemas_.emplace(componentType, SchemaOf(componentType)).first;
    }
    return it->second;
}

const LevelJson& LevelEditor::SavedDocument() {
    // The parse is redone when the generation has moved. The null test covers the first call, when
    // nothing has been parsed even if the two generation numbers happen to match.
    if (parsedGeneration_ != document_.generation() || parsed_.is_null()) {
        parsed_ = LevelJson::parse(document_.text());
        parsedGeneration_ = document_.generation();
    }
    return parsed_;
}

const InspectedObject* LevelEditor::Inspect() {
    // A direct change during a drag moves neither the generation nor the selection, which is why
    // Touched must reset the cache. The returned pointer is good until the next reset or rebuild.
    if (inspected_ && inspectedGeneration_ == document_.generation() && inspectedAddress_ == selection()) {
        return &*inspected_;
    }
    inspected_.reset();
    GameObject* obj = selected();
    if (obj == nullptr) {
        return nullptr;
    }
    Context& context = document_.context();
    // The link comes from the saved text, so during a drag the override marks still describe the
    // last kept state while the values below follow the live level.
    const TemplateLink link = LinkOf(selection());
    // The root of the instance is what reference paths inside it are relative to; outside an
    // instance there is no anchor.
    GameObject* anchor = link.linked() ? link.instanceRoot.Resolve(scene()) : nullptr;

    InspectedObject out;
    out.name = obj->name;
    out.path = obj->Path();
    out.active = obj->activeSelf();
    out.isStatic = obj->isStatic;
    const std::string& layerName = context.layers().NameOf(obj->layer());
    out.layer = layerName.empty() ? std::to_string(obj->layer()) : layerName;
    const Transform& t = obj->transform();
    out.position = t.localPosition();
    out.rotation = t.localRotation();
    out.eulerAngles = t.localEulerAngles();
    out.scale = t.localScale();
    out.templateName = link.templateName;
    // Tells the top object of an instance from the objects below it, which carry the same template
    // name.
    out.instanceRoot = link.linked() && link.instanceRoot == selection();
    if (link.linked()) {
        out.headerOverrides = link.OverriddenHeader();
    }

    // References are shown as the file writes them: scene paths, or paths inside the instance.
    LevelPathIndex sceneIndex;
    for (GameObject* root : scene().Roots()) {
        sceneIndex.AddTree(*root, root->name);
    }
    AnchorPathIndexes anchors;
    // Both lookups capture the local indexes by reference, so `lookup` must not outlive this call.
    const PathLookup lookup{[&](const std::string& path) { return sceneIndex.Find(path); },
                            [&](GameObject& a, const std::string& path) { return anchors.Find(a, path); }};
    const std::vector<Component*> components = AuthoredComponents(*obj);
    const std::vector<std::string> keys = ComponentKeys(components);
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        InspectedComponent ic;
        ic.type = c.TypeName();
        ic.key = keys[i];
        ic.enabled = c.enabled;
        ic.commands = AuthoringRegistry::Global().CommandsOf(ic.type);
        const std::vector<std::string> overridden =
            link.linked() ? link.OverriddenFields(ic.key) : std::vector<std::string>{};
        const auto isOverridden = [&](const std::string& field) {
            return std::find(overridden.begin(), overridden.end(), field) != overridden.end();
        };
        ic.enabledOverridden = isOverridden("enabled");
        LevelJson values = LevelJson::object();
        // A component that cannot be written does not cost the designer the rest of the view. Its
        // partly written values are thrown away and its fields are still listed.
        try {
            JsonFieldWriter writer(values, context.layers(), lookup, anchor, false, out.path);
            c.VisitFields(writer);
        } catch (const std::exception& e) {
            values = LevelJson::object();
            values["?"] = e.what();
        }
        // The schema decides which fields appear and in what order. One the writer left out is
        // still shown, with a null value.
        for (const FieldSchema& schema : Schema(ic.type)) {
            InspectedField f;
            f.schema = &schema;
            if (const auto v = values.find(schema.name); v != values.end()) {
                f.value = *v;
            }
            f.overridden = isOverridden(schema.name);
            ic.fields.push_back(std::move(f));
        }
        out.components.push_back(std::move(ic));
    }
    // Stored only once complete, together with the generation and address it was built for, which
    // the test at the top compares.
    inspected_ = std::move(out);
    inspectedGeneration_ = document_.generation();
    inspectedAddress_ = selection();
    return &*inspected_;
}

std::vector<ObjectAddress> LevelEditor::Search(std::string_view query) {
    std::vector<ObjectAddress> found;
    // An empty query is found at position 0 of any name, so it lists every object.
    const std::string needle = Lower(query);
    ObjectAddress at;
    // Visits a parent before its children, which gives hierarchy order. The lambda receives itself
    // as `self` because it cannot name itself, and `at` holds the address of the object being
    // visited.
    const auto walk = [&](auto& self, GameObject& obj) -> void {
        if (Lower(obj.name).find(needle) != std::string::npos) {
            found.push_back(at);
        }
        const auto& kids = obj.transform().children();
        for (uint32_t i = 0; i < kids.size(); ++i) {
            // The child's index is added for its subtree and removed again afterwards. The second
            // child of the first root is reached with steps {0, 1}, and its next sibling with {0,
            // 2}.
            at.steps.push_back(i);
            self(self, kids[i]->gameObject());
            at.steps.pop_back();
        }
    };
    const std::vector<GameObject*> roots = scene().Roots();
    for (uint32_t i = 0; i < roots.size(); ++i) {
        at.steps = {i};
        walk(walk, *roots[i]);
    }
    return found;
}

ChangeReport LevelEditor::EditSelected(const std::string& label, const ObjectEdit& edit,
                                       const ObjectAddress* selectAfter) {
    if (selected() == nullptr) {
        return ChangeReport{false, "nothing is selected", {}, {}};
    }
    // Kept as an address rather than a pointer, so the edit finds the object in the context it is
    // handed; pointers into the live level die when it is replaced.
    const ObjectAddress address = selection();
    return Refreshed(document_.Apply(
        label,
        [&](Context& context, std::string& error) {
            GameObject* obj = address.Resolve(context.scene());
            if (obj == nullptr) {
                error = "the selected object is gone";
                return false;
            }
            return edit(context, *obj, error);
        },
        selectAfter));
}

ChangeReport LevelEditor::SetField(size_t component, std::string_view field, const LevelJson& value,
                                   bool acceptLosses) {
    const TemplateLink link = LinkOf(selection());
    const ObjectAddress root = link.instanceRoot;
    std::vector<std::string> losses;
    std::string text;
    // dump() throws on a string that is not valid UTF-8. Doing it before the change starts turns
    // that into a plain message with the level untouched.
    try {
        text = value.dump();
    } catch (const LevelJson::exception&) {
        return {false, fmt::format("{}: the value is not valid UTF-8", field), {}, {}};
    }
    ChangeReport report = EditSelected(
        fmt::format("Set {}", field), [&](Context& context, GameObject& obj, std::string& error) {
            // The list is rebuilt from the object in the edited context, so an index that no
            // longer fits is reported rather than read out of range.
            const std::vector<Component*> components = AuthoredComponents(obj);
            if (component >= components.size()) {
                error = fmt::format("\"{}\" has no component {}", obj.Path(), component);
                return false;
            }
            GameObject* anchor = root.Resolve(context.scene());
            const app::AuthoringWhere where{document_.path(), obj.Path()};
            // The order matters: the losses are known only after the field is set and its commands
            // have run. A refusal then returns false, which makes Apply undo all of that.
            return app::SetFieldAndRerun(context, *components[component], field, text, where, error, anchor,
                                         &losses) &&
                   KeepOrRefuse(context, losses, acceptLosses, fmt::format("set {}", field), where, error);
        });
    // Added after the change has run, so the caller gets the losses both when the change was
    // refused and when it was kept with them accepted.
    report.losses = std::move(losses);
    return report;
}

ChangeReport LevelEditor::RunCommand(size_t component, std::string_view command, bool acceptLosses) {
    std::vector<std::string> losses;
    ChangeReport report =
        EditSelected(std::string(command), [&](Context& context, GameObject& obj, std::string& error) {
            const std::vector<Component*> components = AuthoredComponents(obj);
            if (component >= components.size()) {
                error = fmt::format("\"{}\" has no component {}", obj.Path(), component);
                return false;
            }
            Component& c = *components[component];
            // Looked up by the component's own type, so a command registered for another type is
            // refused here by name.
            const AuthoringCommand* found = AuthoringRegistry::Global().Find(c.TypeName(), command);
            if (found == nullptr) {
                error = fmt::format("{} has no command {}", c.TypeName(), command);
                return false;
            }
            const app::AuthoringWhere where{document_.path(), obj.Path()};
            // A command that fails outright skips the loss check and keeps its own error message.
            return app::RunAuthoringCommand(context, c, *found, where, error, &losses) &&
                   KeepOrRefuse(context, losses, acceptLosses, command, where, error);
        });
    report.losses = std::move(losses);
    return report;
}

ChangeReport LevelEditor::RevertToTemplate(size_t component, std::string_view key, bool acceptLosses) {
    const TemplateLink link = LinkOf(selection());
    if (!link.linked()) {
        return {false, "the selection is not part of a template instance", {}, {}};
    }
    // Must come before the range check: kHeader is the largest size_t and would otherwise be
    // reported as a missing component.
    if (component == kHeader) {
        return SetHeader(key, link.TemplateHeaderValue(key));
    }
    GameObject* obj = selected();
    const std::vector<Component*> components = AuthoredComponents(*obj);
    if (component >= components.size()) {
        return {false, fmt::format("\"{}\" has no component {}", obj->Path(), component), {}, {}};
    }
    // The key, not the index, identifies the component in the template: for a second Door the
    // value comes from "Door#1".
    const std::string componentKey = ComponentKeys(components)[component];
    // Going through SetField means a revert also re-runs the field's commands, can be refused for
    // losses and is undone like any other edit.
    return SetField(component, key, link.TemplateFieldValue(componentKey, std::string(key)), acceptLosses);
}

ChangeReport LevelEditor::SetHeader(std::string_view key, const LevelJson& value) {
    return EditSelected(
        fmt::format("Set {}", key), [&](Context& context, GameObject& obj, std::string& error) {
            const std::string place(key);
            // The readers and dump() report bad values by throwing. Both kinds are turned into a
            // message here, so a refused value ends as a failed change and not as an exception out
            // of Apply.
            try {
                if (key == "name") {
                    const std::string& name = ReadString(value, place);
                    if (name.find('/') != std::string::npos) {
                        // Paths join names with "/": such a name could never be found again.
                        throw LevelError(place, fmt::format("object name \"{}\" contains \"/\"", name));
                    }
                    (void)value.dump();  // the file must stay valid UTF-8
                    // Assigned after both checks have passed, so a rejected name does not reach
                    // the object.
                    obj.name = name;
                } else if (key == "active") {
                    obj.SetActive(ReadBool(value, place));
                } else if (key == "static") {
                    obj.isStatic = ReadBool(value, place);
                } else if (key == "layer") {
                    obj.SetLayer(ReadLayer(value, place, context.layers()));
                } else if (key == "position") {
                    obj.transform().SetLocalPosition(ReadVec3(value, place));
                } else if (key == "rotation") {
                    obj.transform().SetLocalRotation(ReadQuat(value, place));
                } else if (key == "scale") {
                    obj.transform().SetLocalScale(ReadVec3(value, place));
                } else {
                    error = fmt::format("\"{}\" is not a key of an object", key);
                    return false;
                }
            } catch (const LevelError& e) {
                error = OneLineMessage(fmt::format("\"{}\": {}: {}", obj.Path(), e.jsonPath(), e.what()));
                return false;
            } catch (const LevelJson::exception&) {
                error = fmt::format("\"{}\": {}: the value is not valid UTF-8", obj.Path(), key);
                return false;
            }
            return true;
        });
}

ChangeReport LevelEditor::Move(const Vec3& localPosition) {
    // Sent as file notation through SetHeader, so a numeric edit meets the same checks as any
    // other and is labelled "Set position".
    return SetHeader("position", LevelJson::array({JsonFloat(localPosition.x), JsonFloat(localPosition.y),
                                                   JsonFloat(localPosition.z)}));
}

ChangeReport LevelEditor::Rotate(const Vec3& eulerDegrees) {
    // The file holds rotations as quaternions, so the angles are converted first and written in x,
    // y, z, w order. Zero angles give [0, 0, 0, 1].
    const Quat q = Quat::Euler(eulerDegrees);
    return SetHeader("rotation",
                     LevelJson::array({JsonFloat(q.x), JsonFloat(q.y), JsonFloat(q.z), JsonFloat(q.w)}));
}

ChangeReport LevelEditor::Scale(const Vec3& localScale) {
    return SetHeader("scale", LevelJson::array({JsonFloat(localScale.x), JsonFloat(localScale.y),
                                                JsonFloat(localScale.z)}));
}

ChangeReport LevelEditor::Duplicate() {
    // Filled in by the edit below and passed by pointer, because the copy's address is not known
    // until the copy exists.
    ObjectAddress copyAddress;
    return EditSelected(
        "Duplicate",
        [&](Context& context, GameObject& obj, std::string&) {
            Transform* parent = obj.transform().parent();
            // Chosen before the copy joins the siblings, so the copy's temporary name plays no
            // part. The original does count, but a first copy of "Crate" is still "Crate (1)".
            const std::string name = UniqueName(obj.name, SiblingsOf(context.scene(), parent));
            GameObject* copy = context.scene().Instantiate(obj, parent);
            copy->name = name;
            // An address is made of child positions, so it is taken once the copy is in its place
            // under the parent.
            copyAddress = ObjectAddress::Of(*copy);
            return true;
        },
        &copyAddress);
}

ChangeReport LevelEditor::Delete() {
    // Worked out up front, so that the selection can move to the parent once the object is gone.
    const ObjectAddress parent = selection().Parent();
    return EditSelected(
        "Delete",
        [&](Context& context, GameObject& obj, std::string&) {
            // Say which references elsewhere lose their target, so nothing goes silently.
            std::vector<std::string> cleared;
            context.scene().ForEachObject([&](const GameObject& other) {
                // References held within the deleted subtree disappear along with it, so they are
                // not losses worth naming.
                if (IsInside(&other, obj)) {
                    return;
                }
                for (Component* c : AuthoredComponents(other)) {
                    ReferencesInto refs(obj, fmt::format("{}: {}", other.Path(), c->TypeName()), cleared);
                    c->VisitFields(refs);
                }
            });
            for (const std::string& where : cleared) {
                context.log().Info(fmt::format("cleared the reference {} to \"{}\"", where, obj.Path()));
            }
            // Comes last: the reference search needs the targets still in place, and the log lines
            // use the object's path. `obj` must not be touched after this.
            context.scene().DestroyImmediate(&obj);
            return true;
        },
        &parent);
}

ChangeReport LevelEditor::Instantiate(std::string_view templateName, const Vec3& position) {
    ObjectAddress made;
    // Needs no selection, so it bypasses EditSelected and has to call Refreshed itself to drop the
    // cached view.
    return Refreshed(document_.Apply(
        fmt::format("Instantiate {}", templateName),
        [&](Context& context, std::string& error) {
            const TemplateRef tmpl = context.scene().FindTemplate(templateName);
            if (!tmpl) {
                error = fmt::format("the level has no template \"{}\"", templateName);
                return false;
            }
            const std::vector<const GameObject*> roots = SiblingsOf(context.scene(), nullptr);
            // UniqueName adds a number even when the plain name is free, hence this test. The
            // first "Lamp" at the root keeps its name and the next becomes "Lamp (1)".
            const bool taken = std::any_of(roots.begin(), roots.end(),
                                           [&](const GameObject* r) { return r->name == tmpl.name; });
            const std::string name = taken ? UniqueName(tmpl.name, roots) : tmpl.name;
            GameObject* obj = context.scene().Instantiate(tmpl, nullptr);
            obj->name = name;
            // The new object has no parent, so its local position is also its position in the
            // scene.
            obj->transform().SetLocalPosition(position);
            made = ObjectAddress::Of(*obj);
            return true;
        },
        &made));
}

}  // namespace lr::editor
