// Loading a level file: parse, check, build, link; all or nothing.
#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.hpp"
#include "platform/core/context.hpp"
#include "platform/level/json_field_reader.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_path_index.hpp"
#include "platform/level/level_settings.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/render/render_settings.hpp"

namespace lr {

namespace {

// Leaves the whole load by exception. `path` travels apart from the message, and LoadParsedLevel
// joins the two and rolls the load back, so callers need no clean-up of their own before calling
// this.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw LevelError(path, message);
}

// The first member named `key`, as the library's find gives it, but comparing lengths before bytes
// (the library measures the key again at every member it passes).
const LevelJson* Find(const LevelJson& obj, std::string_view key) {
    // A value that is not an object answers like a missing key, so asking for an optional key
    // needs no type check first.
    if (!obj.is_object()) {
        return nullptr;
    }
    for (const auto& [name, value] : obj.get_ref<const LevelJson::object_t&>()) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

// The keys of an object entry (a scene object, a template, or a template child's override); an
// instance adds "template".
constexpr std::string_view kObjectKeys[] = {"name",     "active", "static",     "layer",   "position",
                                            "rotation", "scale",  "components", "children"};
// Kept out of kObjectKeys so that "template" passes only where a caller asks for it: ReadTemplate
// refuses it as an unknown field, and ReadOverrides allows it for the instance root alone.
constexpr std::string_view kTemplateKey = "template";
constexpr std::string_view kLevelKeys[] = {"format",     "version", "layers",    "ignoredCollisions",
                                           "navigation", "render",  "templates", "objects"};
constexpr std::string_view kRenderKeys[] = {"skyMaterial"};

// `also` is one more allowed key, when not empty.
void CheckKeys(const LevelJson& obj, const std::string& path, std::span<const std::string_view> allowed,
               std::string_view also = {}) {
    // Callers run ExpectObject first: for an array, items() would give the indexes as keys and the
    // fault would name a field nobody wrote.
    for (const auto& [key, item] : obj.items()) {
        const bool known =
            (!also.empty() && key == also) || std::find(allowed.begin(), allowed.end(), key) != allowed.end();
        if (!known) {
            Fail(JsonPathKey(path, key), fmt::format("unknown field \"{}\"", key));
        }
    }
}

// "Type" for the first component of a type on an object, "Type#1" for the second, ...
std::string ComponentKey(const std::string& type, int index) {
    // The first one has no suffix, so "Light#0" is never a key this makes.
    return index == 0 ? type : fmt::format("{}#{}", type, index);
}

// Whether `key` is the key of the index-th component of `type` on its object.
bool ComponentKeyIs(std::string_view key, std::string_view type, int index) {
    if (index == 0) {
        return key == type;
    }
    // Compares the whole rest after the type: "Door#2" matches type "Door" at index 2, while
    // "Door#02" does not, and "DoorFrame" leaves "Frame", which is no index.
    return key.starts_with(type) && key.substr(type.size()) == fmt::format("#{}", index);
}

// How many components of each type an object has shown so far (a handful of types an object).
class TypeCounts {
public:
    // The index of the next component of `type` (text that outlives the counts).
    int Next(std::string_view type) {
        // The old count is the answer: three calls for one type give 0, 1 and 2.
        for (auto& [name, count] : counts_) {
            if (name == type) {
                return count++;
            }
        }
        // Index 0 is being handed out now, so the stored count, which is the next index, starts at
        // 1.
        counts_.emplace_back(type, 1);
        return 0;
    }

private:
    std::vector<std::pair<std::string_view, int>> counts_;
};

void SplitComponentKey(const std::string& key, std::string& type) {
    // "Light#1" gives "Light", and a key without '#' is the type itself. What follows the '#' is
    // not looked at here; ReadComponents compares the full key afterwards.
    const size_t hash = key.find('#');
    type = hash == std::string::npos ? key : key.substr(0, hash);
}

size_t TreeSize(const GameObject& obj) {
    // Counts the object itself, so for a prototype this is the number of objects one instance adds
    // to the scene.
    size_t n = 1;
    for (const Transform* child : obj.transform().children()) {
        n += TreeSize(child->gameObject());
    }
    return n;
}

size_t ComponentCount(const GameObject& obj) {
    // Relies on the transform being in each object's component list; with an empty list the
    // unsigned subtraction would wrap.
    size_t n = obj.components().size() - 1;  // the transform is not counted
    for (const Transform* child : obj.transform().children()) {
        n += ComponentCount(child->gameObject());
    }
    return n;
}

// Builds one parsed document into the scene, one reader for each load. Read goes through the
// settings, templates and objects in that order; while fields are read, links to templates and
// objects are only queued in links_, and Resolve fills them in once their targets exist. A fault
// anywhere throws and leaves the scene partly built, so the caller must then call Rollback, which
// works from roots_ and addedTemplates_.
class LevelReader {
public:
    explicit LevelReader(Context& context) : context_(context), scene_(context.scene()) {}

    void Read(const LevelJson& doc, LevelStats& stats);
    void Rollback();

private:
    void ReadLayers(const LevelJson& doc, LayerTable& layers);
    void ReadTemplate(const LevelJson& entry, const std::string& path);
    GameObject* ReadObject(const LevelJson& entry, const std::string& path, Transform* parent,
                           GameObject* anchor);
    void ReadHeader(const LevelJson& entry, const std::string& path, GameObject& obj);
    void ReadComponents(const LevelJson& entry, const std::string& path, GameObject& obj, GameObject* anchor);
    // `instanceRoot`: the entry is the instance itself, whose "template" key named the template.
    void ReadOverrides(const LevelJson& entry, const std::string& path, GameObject& obj, GameObject* anchor,
                       bool instanceRoot = false);
    void ReadComponentFields(const LevelJson& fields, const std::string& path, Component& component,
                             GameObject* anchor);
    void ReadChildren(const LevelJson& entry, const std::string& path, GameObject& obj, size_t from,
                      GameObject* anchor);
    // sceneRoots: the trees scene paths lead into; nullptr while only templates are read.
    void Resolve(PendingLinks& links, const std::vector<GameObject*>* sceneRoots);
    void RefuseTemplateCycles(const PendingLinks& links) const;
    void Count(size_t n, const std::string& path);
    size_t Estimate(const LevelJson& entry) const;

    Context& context_;
    Scene& scene_;
    // True while ReadTemplate builds a prototype. ReadObject then creates prototype children
    // instead of scene objects and refuses instances, and neither objects_ nor components_ grows.
    bool inTemplate_ = false;
    // Handed by reference to each JsonFieldReader and emptied at the end of each Resolve, so the
    // second round holds only what was read after the first.
    PendingLinks links_;
    // Scene objects created without a parent. Resolve looks scene paths up in these trees and
    // Rollback destroys them.
    std::vector<GameObject*> roots_;
    // In the order of the file's "templates" list, one name for each entry read, which
    // OwningTemplate needs to turn the N of "/templates/N" into a name.
    std::vector<std::string> addedTemplates_;
    size_t objects_ = 0;
    size_t components_ = 0;
    // Unlike objects_, this includes the objects inside templates: it is measured against the
    // limit, not reported.
    size_t created_ = 0;
};

// Called before the objects are made, so going over the limit creates nothing more. A level of
// exactly kMaxLevelObjects passes.
void LevelReader::Count(size_t n, const std::string& path) {
    created_ += n;
    if (created_ > kMaxLevelObjects) {
        Fail(path, fmt::format("the level would hold more than {} objects", kMaxLevelObjects));
    }
}

// Objects an entry would create, counted before building so a file that asks for too many is
// refused at once instead of after building most of them.
size_t LevelReader::Estimate(const LevelJson& entry) const {
    // A malformed entry counts as nothing and is left for ReadObject, which reports it with its
    // path.
    if (!entry.is_object()) {
        return 0;
    }
    // Example: the template's tree has 5 objects, 2 of them direct children of its root, and the
    // entry lists 3 children. n starts at 5, the first two listed are overrides of existing
    // objects, and only the third adds to it, giving 6. Objects added below an overridden child
    // are not in this figure; Count still meets them when they are built.
    size_t n = 1;
    size_t firstOwnChild = 0;
    if (const LevelJson* tmpl = Find(entry, "template"); tmpl != nullptr && tmpl->is_string()) {
        const TemplateRef ref = scene_.FindTemplate(tmpl->get_ref<const std::string&>());
        if (ref) {
            n = TreeSize(*ref.prototype);
            firstOwnChild = ref.prototype->transform().childCount();
        }
    }
    if (const LevelJson* children = Find(entry, "children"); children != nullptr && children->is_array()) {
        // Stops once past the limit, since the caller only needs to know that it was passed. A
        // list shorter than the template's children adds nothing here and is refused in
        // ReadOverrides.
        for (size_t i = firstOwnChild; i < children->size() && n <= kMaxLevelObjects; ++i) {
            n += Estimate((*children)[i]);
        }
    }
    return n;
}

void LevelReader::ReadLayers(const LevelJson& doc, LayerTable& layers) {
    // Start afresh, so a level without "layers" does not go on with the names of the one before.
    layers.Reset();
    if (const LevelJson* list = Find(doc, "layers")) {
        ExpectArray(*list, "/layers");
        // Tracks the indexes this list has named, not those the table holds, so a name the table
        // already has for an index can still be replaced once.
        bool named[kLayerCount] = {};
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string p = JsonPathIndex("/layers", i);
            const LevelJson& entry = (*list)[i];
            if (!entry.is_array() || entry.size() != 2) {
                Fail(p, "wrong type: expected a layer [index, name]");
            }
            // The range check has to come before `index` is used on named[] below.
            const int index = ReadInt(entry[0], JsonPlace(p, size_t{0}), InRange(0, kLayerCount - 1));
            const std::string& name = ReadString(entry[1], JsonPlace(p, 1));
            if (name.empty()) {
                Fail(JsonPathIndex(p, 1), "a layer name must not be empty");
            }
            if (named[index]) {
                Fail(JsonPathIndex(p, 0), fmt::format("layer {} is named twice", index));
            }
            // The same name on the same index passes. With [3, "Water"] read, [5, "Water"] is
            // refused, because the name is already found at 3; layers are looked up by name, so
            // one name must mean one index.
            if (layers.IndexOf(name) >= 0 && layers.IndexOf(name) != index) {
                Fail(JsonPathIndex(p, 1), fmt::format("layer name \"{}\" is used twice", name));
            }
            named[index] = true;
            layers.SetName(index, name);
        }
    }
    if (const LevelJson* pairs = Find(doc, "ignoredCollisions")) {
        ExpectArray(*pairs, "/ignoredCollisions");
        for (size_t i = 0; i < pairs->size(); ++i) {
            const std::string p = JsonPathIndex("/ignoredCollisions", i);
            const LevelJson& pair = (*pairs)[i];
            if (!pair.is_array() || pair.size() != 2) {
                Fail(p, "wrong type: expected a pair of layer names");
            }
            // Looks the names up in the table the loop above has just filled, so "layers" must be
            // read before the pairs, wherever the two stand in the file.
            const int a = ReadLayer(pair[0], JsonPathIndex(p, 0), layers);
            const int b = ReadLayer(pair[1], JsonPathIndex(p, 1), layers);
            layers.SetCollides(a, b, false);
        }
    }
}

// An absent field leaves the object's value alone. That lets one method serve new objects, which
// keep their defaults, and instances, which keep what the template gave them.
void LevelReader::ReadHeader(const LevelJson& entry, const std::string& path, GameObject& obj) {
    if (const LevelJson* name = Find(entry, "name")) {
        const std::string& text = ReadString(*name, JsonPlace(path, "name"));
        if (text.find('/') != std::string::npos) {
            // Paths join names with "/": such a name could never be found again.
            Fail(JsonPathKey(path, "name"), fmt::format("object name \"{}\" contains \"/\"", text));
        }
        // An override may rename an object of the template. Resolve runs after the renaming, so
        // references must use the names the file gives, not the template's.
        obj.name = text;
    }
    if (const LevelJson* active = Find(entry, "active")) {
        obj.SetActive(ReadBool(*active, JsonPlace(path, "active")));
    }
    if (const LevelJson* isStatic = Find(entry, "static")) {
        obj.isStatic = ReadBool(*isStatic, JsonPlace(path, "static"));
    }
    if (const LevelJson* layer = Find(entry, "layer")) {
        // Needs ReadLayers to have run: the name is looked up in this level's own table.
        obj.SetLayer(ReadLayer(*layer, JsonPlace(path, "layer"), context_.layers()));
    }
    if (const LevelJson* position = Find(entry, "position")) {
        obj.transform().SetLocalPosition(ReadVec3(*position, JsonPlace(path, "position")));
    }
    if (const LevelJson* rotation = Find(entry, "rotation")) {
        obj.transform().SetLocalRotation(ReadQuat(*rotation, JsonPlace(path, "rotation")));
    }
    if (const LevelJson* scale = Find(entry, "scale")) {
        obj.transform().SetLocalScale(ReadVec3(*scale, JsonPlace(path, "scale")));
    }
}

void LevelReader::ReadComponentFields(const LevelJson& fields, const std::string& path, Component& component,
                                      GameObject* anchor) {
    // The reader queues the links it finds in links_ together with `anchor`, the object that local
    // paths start from, or nullptr for a plain scene object.
    JsonFieldReader reader(fields, path, context_.layers(), links_, anchor);
    if (const LevelJson* enabled = Find(fields, "enabled")) {
        component.enabled = ReadBool(*enabled, JsonPlace(path, "enabled"));
        // This field belongs to every component and is read here instead of in VisitFields, so the
        // reader has to be told that it was used before Finish.
        reader.MarkUsed("enabled");
    }
    component.VisitFields(reader);
    reader.Finish();
    // Rules that span several fields (list lengths that must match, and the like).
    if (const std::string fault = component.ValidationError(); !fault.empty()) {
        // The path is the component's, since the rule may concern several fields at once.
        Fail(path, fault);
    }
}

void LevelReader::ReadComponents(const LevelJson& entry, const std::string& path, GameObject& obj,
                                 GameObject* anchor) {
    // Having no "components" is allowed and leaves the object with what it was created with.
    const LevelJson* list = Find(entry, "components");
    if (list == nullptr) {
        return;
    }
    const std::string listPath = JsonPathKey(path, "components");
    ExpectObject(*list, listPath);
    TypeCounts seen;
    for (const auto& [key, fields] : list->items()) {
        const std::string p = JsonPathKey(listPath, key);
        std::string type;
        SplitComponentKey(key, type);
        // Its values come through ReadHeader; accepting it here as well would give one object two
        // sources for them.
        if (type == Transform::kTypeName) {
            Fail(p, "the transform is written as the object's position, rotation and scale");
        }
        std::unique_ptr<Component> component = ComponentRegistry::Global().Create(type);
        if (component == nullptr) {
            Fail(p, fmt::format("unknown component \"{}\"", type));
        }
        // The view is cut from the document's key, not from `type`: TypeCounts keeps it for later
        // turns of the loop, and `type` is gone at the end of this one.
        const int index = seen.Next(std::string_view(key).substr(0, type.size()));
        // Suffixes must count up in the order written: "Light", "Light#1", "Light#2". "Light#2"
        // straight after "Light" is refused, and the message says "Light#1". The index 0 case
        // compares directly and builds no string.
        if (index == 0 ? key != type : key != ComponentKey(type, index)) {
            Fail(p, fmt::format("component key \"{}\" should be \"{}\"", key, ComponentKey(type, index)));
        }
        ExpectObject(fields, p);
        // The object owns the component before its fields are read, so a fault in them leaves
        // nothing loose: the component goes with its object.
        Component* raw = obj.AddComponent(std::move(component));
        ReadComponentFields(fields, p, *raw, anchor);
        // Components of templates are not part of the scene's total; ReadObject counts the copies
        // when it instantiates one.
        if (!inTemplate_) {
            ++components_;
        }
    }
}

void LevelReader::ReadOverrides(const LevelJson& entry, const std::string& path, GameObject& obj,
                                GameObject* anchor, bool instanceRoot) {
    // Applies an entry to an object already copied from its template. Components are matched by
    // key, children by their place in the list, and whatever the entry does not mention stays as
    // copied.
    CheckKeys(entry, path, kObjectKeys, instanceRoot ? kTemplateKey : std::string_view());
    ReadHeader(entry, path, obj);
    if (const LevelJson* list = Find(entry, "components")) {
        const std::string listPath = JsonPathKey(path, "components");
        ExpectObject(*list, listPath);
        for (const auto& [key, fields] : list->items()) {
            const std::string p = JsonPathKey(listPath, key);
            Component* match = nullptr;
            // Counted anew for each key, from the object's first component. With Light, Door,
            // Light and the key "Light#1", the first Light has index 0, the Door has index 0 of
            // its own type, and the second Light has index 1 and matches.
            TypeCounts seen;
            for (const auto& c : obj.components()) {
                if (dynamic_cast<const Transform*>(c.get()) == nullptr &&
                    ComponentKeyIs(key, c->TypeName(), seen.Next(c->TypeName()))) {
                    match = c.get();
                    break;
                }
            }
            // An override can change a component but not add one to an object of the template.
            if (match == nullptr) {
                Fail(p, fmt::format("the template has no component \"{}\" here", key));
            }
            ExpectObject(fields, p);
            ReadComponentFields(fields, p, *match, anchor);
        }
    }
    // Taken before any child is added: it divides the overrides from the new children, and a count
    // taken later would include the new ones.
    const size_t templateChildren = obj.transform().childCount();
    if (const LevelJson* children = Find(entry, "children")) {
        const std::string listPath = JsonPathKey(path, "children");
        ExpectArray(*children, listPath);
        // Children are matched by place, so a list must account for each child of the template.
        // With 2 in the template, a list of 3 overrides the first two and adds the third, while a
        // list of 1 is refused. Leaving "children" out altogether keeps the copied ones unchanged.
        if (children->size() < templateChildren) {
            Fail(listPath,
                 fmt::format("lists {} children; the template has {}", children->size(), templateChildren));
        }
        // Template children first (overrides), then children added to the instance.
        const std::vector<Transform*> own(obj.transform().children().begin(),
                                          obj.transform().children().end());
        for (size_t i = 0; i < templateChildren; ++i) {
            const std::string p = JsonPathIndex(listPath, i);
            const LevelJson& child = (*children)[i];
            ExpectObject(child, p);
            // CheckKeys in the nested call would refuse this too, but only as an unknown field;
            // this message says why.
            if (child.contains("template")) {
                Fail(JsonPathKey(p, "template"), "a template's own child cannot be replaced by an instance");
            }
            // The anchor stays the instance's root at any depth, so local references in nested
            // overrides start from the same object.
            ReadOverrides(child, p, own[i]->gameObject(), anchor);
        }
        ReadChildren(entry, path, obj, templateChildren, anchor);
    }
}

// `from` is where new objects begin: 0 for a fresh object, the number of the template's children
// for an instance. Paths use the index in the file's list, so a fault points at the right entry in
// both cases.
void LevelReader::ReadChildren(const LevelJson& entry, const std::string& path, GameObject& obj, size_t from,
                               GameObject* anchor) {
    const LevelJson* children = Find(entry, "children");
    if (children == nullptr) {
        return;
    }
    const std::string listPath = JsonPathKey(path, "children");
    ExpectArray(*children, listPath);
    for (size_t i = from; i < children->size(); ++i) {
        ReadObject((*children)[i], JsonPathIndex(listPath, i), &obj.transform(), anchor);
    }
}

GameObject* LevelReader::ReadObject(const LevelJson& entry, const std::string& path, Transform* parent,
                                    GameObject* anchor) {
    ExpectObject(entry, path);
    if (const LevelJson* tmpl = Find(entry, "template")) {
        // Together with the refusal in ReadTemplate, this means a prototype's tree holds only its
        // own objects, never a copy of another template.
        if (inTemplate_) {
            Fail(JsonPathKey(path, "template"), "a template cannot hold an instance of a template");
        }
        const std::string& name = ReadString(*tmpl, JsonPlace(path, "template"));
        const TemplateRef ref = scene_.FindTemplate(name);
        if (!ref) {
            Fail(JsonPathKey(path, "template"), fmt::format("missing template \"{}\"", name));
        }
        // The whole copied tree is counted before it is made.
        const size_t size = TreeSize(*ref.prototype);
        Count(size, path);
        GameObject* obj = scene_.Instantiate(ref, parent);
        if (parent == nullptr) {
            // Recorded before the overrides are read: if one of them throws, Rollback still finds
            // this tree.
            roots_.push_back(obj);
        }
        // Both totals must be taken before ReadOverrides, which may add children; those pass
        // through ReadObject and count themselves.
        objects_ += size;
        components_ += ComponentCount(*obj);
        // The instance becomes the anchor for what lies below it, even when it stands inside
        // another instance, so its local references lead into its own copy.
        ReadOverrides(entry, path, *obj, obj, true);
        return obj;
    }
    CheckKeys(entry, path, kObjectKeys);
    const LevelJson* name = Find(entry, "name");
    if (name == nullptr) {
        Fail(path, "an object needs a \"name\"");
    }
    Count(1, path);
    GameObject* obj = nullptr;
    if (inTemplate_) {
        // `parent` is not null here: inside a template this method is reached only through
        // ReadChildren, which passes the transform of the object above.
        obj = scene_.CreatePrototypeChild(parent->gameObject(), ReadString(*name, JsonPlace(path, "name")));
    } else {
        obj = scene_.CreateObject(ReadString(*name, JsonPlace(path, "name")), parent);
        if (parent == nullptr) {
            roots_.push_back(obj);
        }
        ++objects_;
    }
    // Reads the name a second time, and it is this reading that refuses a '/' in it; the object
    // already exists by then and is removed by the rollback.
    ReadHeader(entry, path, *obj);
    ReadComponents(entry, path, *obj, anchor);
    ReadChildren(entry, path, *obj, 0, anchor);
    return obj;
}

void LevelReader::ReadTemplate(const LevelJson& entry, const std::string& path) {
    ExpectObject(entry, path);
    CheckKeys(entry, path, kObjectKeys);
    const LevelJson* nameJson = Find(entry, "name");
    if (nameJson == nullptr) {
        Fail(path, "a template needs a \"name\"");
    }
    const std::string& name = ReadString(*nameJson, JsonPlace(path, "name"));
    // Compares with every template registered in the scene, not only this file's. Rollback counts
    // on it: a name in addedTemplates_ is then one this load put there, and erasing it cannot take
    // away an older template.
    if (scene_.templates().contains(name)) {
        Fail(JsonPathKey(path, "name"), fmt::format("template \"{}\" is defined twice", name));
    }
    Count(1, path);
    std::shared_ptr<GameObject> root = scene_.CreatePrototype(name);
    // Registered before its contents are read, so that a fault further on leaves a template
    // Rollback can find. It also gives the template its place in addedTemplates_ that matches its
    // index in the file.
    scene_.templates().emplace(name, root);
    addedTemplates_.push_back(name);
    inTemplate_ = true;
    ReadHeader(entry, path, *root);
    if (root->name != name) {
        Fail(JsonPathKey(path, "name"), "a template's name must be its root object's name");
    }
    // The root is the anchor, so local references of the template are searched from it.
    ReadComponents(entry, path, *root, root.get());
    ReadChildren(entry, path, *root, 0, root.get());
    inTemplate_ = false;
}

// The template a field read under "/templates/N/..." belongs to, or "" outside the template list.
std::string_view OwningTemplate(const std::string& jsonPath, const std::vector<std::string>& templates) {
    constexpr std::string_view kPrefix = "/templates/";
    if (!jsonPath.starts_with(kPrefix)) {
        return {};
    }
    size_t index = 0;
    size_t i = kPrefix.size();
    // "/templates/12/components/Door" gives 12, the digits up to the next '/'.
    for (; i < jsonPath.size() && jsonPath[i] >= '0' && jsonPath[i] <= '9'; ++i) {
        index = index * 10 + static_cast<size_t>(jsonPath[i] - '0');
    }
    // No digits, or an index beyond the templates read, counts as outside the list.
    return i > kPrefix.size() && index < templates.size() ? std::string_view(templates[index])
                                                          : std::string_view();
}

// A template holds the templates its fields name, so one that names itself, directly or through
// others, would hold itself and never be freed. Refused at the field that closes the circle.
void LevelReader::RefuseTemplateCycles(const PendingLinks& links) const {
    // An arrow from the template a field belongs to, to the template the field names. It only
    // refers to text in addedTemplates_ and `links`, neither of which changes during the search.
    struct Edge {
        std::string_view from;
        const PendingTemplate* link;
    };
    std::vector<Edge> edges;
    for (const PendingTemplate& t : links.templates) {
        const std::string_view owner = OwningTemplate(t.jsonPath, addedTemplates_);
        // Links read elsewhere, such as under "/navigation", have no owner and cannot be part of a
        // circle.
        if (!owner.empty()) {
            edges.push_back({owner, &t});
        }
    }
    // Templates are few and name few others: a breadth-first search from each field's target
    // back to its owner will do.
    for (const Edge& edge : edges) {
        // Pairs of a template and the one it was reached from. The list is both the queue of the
        // search and its record of what was seen; the field's target comes first, reached from
        // nothing.
        std::vector<std::pair<std::string_view, std::string_view>> reachedFrom = {{edge.link->name, {}}};
        const auto reached = [&reachedFrom](std::string_view name) {
            return std::find_if(reachedFrom.begin(), reachedFrom.end(),
                                [name](const auto& r) { return r.first == name; }) != reachedFrom.end();
        };
        // The list grows while it is walked, hence the index: emplace_back may move the elements
        // and would invalidate an iterator. No name is entered twice, so the search ends even when
        // it runs into a circle that does not contain edge.from.
        for (size_t i = 0; i < reachedFrom.size() && !reached(edge.from); ++i) {
            for (const Edge& e : edges) {
                if (e.from == reachedFrom[i].first && !reached(e.link->name)) {
                    reachedFrom.emplace_back(e.link->name, e.from);
                }
            }
        }
        // The owner cannot be reached from the target, so this field closes no circle.
        if (!reached(edge.from)) {
            continue;
        }
        // Walk back from the owner to the field's target: owner -> target -> ... -> owner.
        std::vector<std::string_view> chain = {edge.from};
        // Example: A names B, B names C, C names A, and the field is A's. The pairs are (B, none),
        // (C, B), (A, C), so the walk from A gives C, then B, and stops. With the owner added at
        // the end the chain is A, C, B, A, printed in reverse as "A -> B -> C -> A". A template
        // naming itself skips the loop and gives "A -> A".
        for (std::string_view at = edge.from; at != edge.link->name;) {
            // This finds an entry every time: edge.from was reached, and each predecessor was
            // itself in the list when it was noted.
            at = std::find_if(reachedFrom.begin(), reachedFrom.end(), [at](const auto& r) {
                     return r.first == at;
                 })->second;
            chain.push_back(at);
        }
        chain.push_back(edge.from);
        std::string names;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            names += names.empty() ? "" : " -> ";
            names += *it;
        }
        Fail(edge.link->jsonPath,
             fmt::format("template \"{}\" would hold itself ({}): a template cannot refer to itself, even "
                         "through other templates",
                         edge.from, names));
    }
}

void LevelReader::Resolve(PendingLinks& links, const std::vector<GameObject*>* sceneRoots) {
    // Checked before any link is filled in, so that templates never come to hold each other in a
    // circle. The second round needs no such check, since scene objects may name templates but add
    // no link from one template to another.
    if (sceneRoots == nullptr) {
        RefuseTemplateCycles(links);
    }
    for (const PendingTemplate& t : links.templates) {
        const TemplateRef found = scene_.FindTemplate(t.name);
        if (!found) {
            Fail(t.jsonPath, fmt::format("missing template \"{}\"", t.name));
        }
        *t.ref = found;
    }
    for (PendingReference& r : links.references) {
        GameObject* target = nullptr;
        if (r.local) {
            // An empty path is the anchor itself. For an instance's overrides the search goes
            // through the copy, not the prototype.
            target = FindBelow(*r.anchor, r.path);
        } else if (sceneRoots != nullptr) {
            // Scene paths begin with a root's name, as in "Yard/Gate"; where several objects share
            // a path, the first in tree order is taken.
            target = FindInTrees(*sceneRoots, r.path);
        }
        // Also reached in the first round by a template's reference that is not local, as there
        // are no scene trees to search yet.
        if (target == nullptr) {
            Fail(r.jsonPath, fmt::format("reference \"{}\" points nowhere{}", r.path,
                                         r.local      ? " inside its template"
                                         : sceneRoots ? ""
                                                      : " (templates refer only inside themselves)"));
        }
        // The slot itself decides whether the target suits it: false means the object lacks what
        // the field refers to.
        if (!r.slot.assign(r.slot.ref, target)) {
            Fail(r.jsonPath,
                 fmt::format("reference \"{}\" points at an object without a {}", r.path, r.slot.typeName));
        }
    }
    // Emptied so that the next round does not assign these links again.
    links = PendingLinks{};
}

// The order of the steps is fixed by who needs what: layer names before anything that reads a
// layer, templates before the objects that copy them, links after their targets. Faults are
// thrown, and `stats` is written only when the whole level has been read.
void LevelReader::Read(const LevelJson& doc, LevelStats& stats) {
    ExpectObject(doc, "");
    CheckKeys(doc, "", kLevelKeys);
    const LevelJson* format = Find(doc, "format");
    // Format and version are checked before the first change to the context.
    if (format == nullptr || !format->is_string() ||
        format->get_ref<const std::string&>() != "lootrun-level") {
        Fail("/format", "not a level file: \"format\" must be \"lootrun-level\"");
    }
    const LevelJson* version = Find(doc, "version");
    if (version == nullptr || ReadInt(*version, "/version") != 1) {
        Fail("/version", "unsupported level file version (this build reads version 1)");
    }
    ReadLayers(doc, context_.layers());

    LevelSettings& settings = context_.Statics<LevelSettings>();
    // Reset even when the file has no "navigation", or the last level's settings and its
    // hasNavigation would remain and LoadParsedLevel would bake from them.
    settings = LevelSettings{};
    if (const LevelJson* nav = Find(doc, "navigation")) {
        JsonFieldReader reader(*nav, "/navigation", context_.layers(), links_, nullptr);
        settings.navigation.VisitFields(reader);
        reader.Finish();
        settings.hasNavigation = true;
    }
    RenderSettings& render = RenderSettings::Of(context_);
    render.skyMaterial.clear();
    if (const LevelJson* renderJson = Find(doc, "render")) {
        ExpectObject(*renderJson, "/render");
        CheckKeys(*renderJson, "/render", kRenderKeys);
        if (const LevelJson* sky = Find(*renderJson, "skyMaterial")) {
            render.skyMaterial = ReadString(*sky, "/render/skyMaterial");
        }
    }

    if (const LevelJson* templates = Find(doc, "templates")) {
        ExpectArray(*templates, "/templates");
        for (size_t i = 0; i < templates->size(); ++i) {
            // Templates may name others that come later in the list, because the links between
            // them wait for the Resolve below.
            ReadTemplate((*templates)[i], JsonPathIndex("/templates", i));
        }
    }
    // Templates link among themselves before any instance copies them.
    Resolve(links_, nullptr);

    // Ended by LoadParsedLevel, on success and on failure alike. A fault before this line has no
    // load to end, which is why the failure path asks IsLoading.
    scene_.BeginLoad();
    if (const LevelJson* objects = Find(doc, "objects")) {
        ExpectArray(*objects, "/objects");
        // The objects inside templates already count towards the limit.
        size_t estimate = created_;
        for (size_t i = 0; i < objects->size(); ++i) {
            estimate += Estimate((*objects)[i]);
            if (estimate > kMaxLevelObjects) {
                Fail(JsonPathIndex("/objects", i),
                     fmt::format("the level would hold more than {} objects", kMaxLevelObjects));
            }
        }
        // Building starts only after the whole list has passed the estimate.
        for (size_t i = 0; i < objects->size(); ++i) {
            ReadObject((*objects)[i], JsonPathIndex("/objects", i), nullptr, nullptr);
        }
    }
    // Only now do all the objects exist, so a reference may point at one written later in the
    // file.
    Resolve(links_, &roots_);
    stats.objects = objects_;
    stats.components = components_;
    stats.templates = addedTemplates_.size();
}

// Undoes the objects and templates only; layers, settings, sky material and edit mode are restored
// by LoadParsedLevel from its copies. With nothing built yet, both loops have nothing to do.
void LevelReader::Rollback() {
    for (GameObject* root : roots_) {
        // Only roots are listed; objects further down belong to their trees.
        scene_.DestroyImmediate(root);
    }
    scene_.FlushDestroyed();
    for (const std::string& name : addedTemplates_) {
        scene_.templates().erase(name);
    }
    roots_.clear();
    addedTemplates_.clear();
}

}  // namespace

bool ParseLevelText(std::string_view text, const std::string& fileName, ParsedLevel& out,
                    std::string& error) {
    // Both outputs are cleared first, so after a failure `out` holds no document and
    // LoadParsedLevel refuses it.
    error.clear();
    out = ParsedLevel{};
    // Checked before parsing, so an oversized text costs no work; exactly the limit is allowed.
    if (text.size() > kMaxLevelFileBytes) {
        error = fmt::format("{}: file of {} bytes is larger than the {} bytes a level may have", fileName,
                            text.size(), kMaxLevelFileBytes);
        return false;
    }
    auto doc = std::make_shared<LevelJson>();
    if (!ParseJsonText(text, fileName, kMaxLevelJsonDepth, *doc, error)) {
        return false;
    }
    out.fileName_ = fileName;
    out.doc_ = std::move(doc);
    return true;
}

// Either the whole level is loaded or the context gets its former layers, settings, sky material
// and edit mode back. The parsed level is only read, so it can be loaded again.
bool LoadParsedLevel(Context& context, const ParsedLevel& level, std::string& error,
                     const LevelLoadOptions& options, LevelStats* stats) {
    error.clear();
    if (level.doc_ == nullptr) {
        error = "no level was parsed";
        return false;
    }
    const std::string& fileName = level.fileName_;
    // These must be copies, not references, because Read overwrites the originals in place.
    const LayerTable savedLayers = context.layers();
    const LevelSettings savedSettings = context.Statics<LevelSettings>();
    const std::string savedSky = RenderSettings::Of(context).skyMaterial;
    // Each load says whether the scene is played or edited.
    const bool wasEditMode = context.scene().IsEditMode();
    context.scene().SetEditMode(options.editMode);
    LevelReader reader(context);
    // Filled instead of `stats`, so the caller's figures stay untouched when the load fails.
    LevelStats local;
    try {
        reader.Read(*level.doc_, local);
    } catch (const LevelError& e) {
        // Gives, for example, "yard.json: /objects/3: an object needs a "name"". An empty path
        // means the document itself and is shown as "/".
        error = fmt::format("{}: {}: {}", fileName, e.jsonPath().empty() ? "/" : e.jsonPath(), e.what());
    } catch (const std::exception& e) {
        // Other exceptions also end in a rollback instead of leaving a half-built scene; they
        // carry no JSON path to show.
        error = fmt::format("{}: {}", fileName, e.what());
    }
    // `error` is also the sign of failure: it was cleared at the start, and both handlers write
    // text that is not empty.
    if (!error.empty()) {
        // Messages quote names and keys from the file, which may contain line breaks.
        error = OneLineMessage(error);
        reader.Rollback();
        if (context.scene().IsLoading()) {
            context.scene().EndLoad();
        }
        context.layers() = savedLayers;
        context.Statics<LevelSettings>() = savedSettings;
        RenderSettings::Of(context).skyMaterial = savedSky;
        context.scene().SetEditMode(wasEditMode);
        return false;
    }
    context.scene().EndLoad();
    const LevelSettings& settings = context.Statics<LevelSettings>();
    if (settings.hasNavigation && !context.scene().IsEditMode()) {
        // Play loads bake the level's navigation mesh from its static walkable boxes.
        NavWorld& nav = NavWorld::Of(context);
        nav.settings = settings.navigation;
        nav.BakeFromScene();
    }
    if (stats != nullptr) {
        *stats = local;
    }
    return true;
}

bool LoadLevelText(Context& context, std::string_view text, const std::string& fileName, std::string& error,
                   const LevelLoadOptions& options, LevelStats* stats) {
    ParsedLevel level;
    // The level is loaded only if the text parsed; whichever step fails leaves its own message in
    // `error`.
    return ParseLevelText(text, fileName, level, error) &&
           LoadParsedLevel(context, level, error, options, stats);
}

bool LoadLevelFile(Context& context, const std::string& path, std::string& error,
                   const LevelLoadOptions& options, LevelStats* stats) {
    std::string text;
    if (!ReadLevelFileText(path, text, error)) {
        return false;
    }
    // The path serves as the file name in messages.
    return LoadLevelText(context, text, path, error, options, stats);
}

}  // namespace lr
