// Saving a level file: canonical text, template instances as the template plus what differs.
#include <fmt/format.h>

#include <unordered_map>

#include "platform/core/context.hpp"
#include "platform/level/json_field_writer.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_path_index.hpp"
#include "platform/level/level_settings.hpp"
#include "platform/render/render_settings.hpp"

namespace lr {

namespace {

// The first component of a type is keyed by the bare type name and later ones get their index
// appended, so three components of type T become "T", "T#1" and "T#2". Keys therefore stay unique
// within one object, and index must count per type, not over the whole component list.
std::string ComponentKey(const std::string& type, int index) {
    return index == 0 ? type : fmt::format("{}#{}", type, index);
}

// The Transform is left out because WriteHeader saves it as position, rotation and scale. The
// component order is kept, and both SameShape and WriteOverrides depend on it when they pair
// components by index.
std::vector<Component*> OwnComponents(const GameObject& obj) {
    std::vector<Component*> out;
    for (const auto& c : obj.components()) {
        if (c->IsAlive() && dynamic_cast<const Transform*>(c.get()) == nullptr) {
            out.push_back(c.get());
        }
    }
    return out;
}

// An instance can be written as its template plus differences when it still has the template's
// shape: the same component types, and at least the template's children, each of the same shape.
bool SameShape(const GameObject& obj, const GameObject& proto) {
    const std::vector<Component*> a = OwnComponents(obj);
    const std::vector<Component*> b = OwnComponents(proto);
    if (a.size() != b.size()) {
        return false;
    }
    // Types are matched position by position, so the same components in another order count as a
    // different shape.
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::string_view(a[i]->TypeName()) != b[i]->TypeName()) {
            return false;
        }
    }
    const auto& kids = obj.transform().children();
    const auto& protoKids = proto.transform().children();
    if (kids.size() < protoKids.size()) {
        return false;
    }
    // Only the leading children are compared. With two template children and three instance
    // children, the first two must match in order and the third is accepted as an addition.
    for (size_t i = 0; i < protoKids.size(); ++i) {
        if (!SameShape(kids[i]->gameObject(), protoKids[i]->gameObject())) {
            return false;
        }
    }
    return true;
}

// Holds the state of a single save. Its lookups capture this, so a writer must stay where it was
// constructed, and its cache and indexes describe the scene only as it was while Write ran.
class LevelWriter {
public:
    explicit LevelWriter(Context& context)
        : context_(context), scene_(context.scene()), layers_(context.layers()) {
        lookup_.scene = [this](const std::string& path) { return sceneIndex_.Find(path); };
        lookup_.local = [this](GameObject& anchor, const std::string& path) {
            return anchors_.Find(anchor, path);
        };
    }

    LevelJson Write();

private:
    LevelJson Header();
    LevelJson WriteObject(GameObject& obj, GameObject* anchor);
    LevelJson WriteFull(GameObject& obj, GameObject* anchor, bool inTemplate);
    LevelJson WriteOverrides(GameObject& obj, GameObject& proto, GameObject& anchor, GameObject& protoAnchor);
    LevelJson ComponentJson(Component& c, GameObject* anchor, bool inTemplate);
    const LevelJson& ProtoComponentJson(Component& c, GameObject& protoAnchor);
    void WriteHeader(const GameObject& obj, LevelJson& out, const GameObject* base);

    Context& context_;
    Scene& scene_;
    const LayerTable& layers_;
    PathLookup lookup_;
    // Serves lookup_.scene. Write fills it after the templates are written and before the first
    // object is.
    LevelPathIndex sceneIndex_;
    AnchorPathIndexes anchors_;
    // Keyed by the component alone, although the JSON also depends on the anchor. This holds
    // because a template component is written against one anchor only, the root of its own
    // template.
    std::unordered_map<const Component*, LevelJson> protoCache_;
};

LevelJson LevelWriter::Header() {
    LevelJson layers = LevelJson::array();
    // The slot number is stored beside the name because unnamed slots are skipped, so the position
    // in the array does not give the layer.
    for (int i = 0; i < kLayerCount; ++i) {
        if (!layers_.NameOf(i).empty()) {
            layers.push_back(LevelJson::array({i, layers_.NameOf(i)}));
        }
    }
    LevelJson ignored = LevelJson::array();
    for (int a = 0; a < kLayerCount; ++a) {
        // Starting at b = a visits each pair once and includes a layer paired with itself. If
        // named layers 0 and 3 ignore each other, one entry is written, with the name of layer 0
        // first.
        for (int b = a; b < kLayerCount; ++b) {
            if (!layers_.NameOf(a).empty() && !layers_.NameOf(b).empty() && !layers_.Collides(a, b)) {
                ignored.push_back(LevelJson::array({layers_.NameOf(a), layers_.NameOf(b)}));
            }
        }
    }
    LevelJson doc = LevelJson::object();
    doc["format"] = "lootrun-level";
    doc["version"] = 1;
    doc["layers"] = std::move(layers);
    doc["ignoredCollisions"] = std::move(ignored);
    LevelSettings& settings = context_.Statics<LevelSettings>();
    if (settings.hasNavigation) {
        LevelJson nav;
        JsonFieldWriter writer(nav, layers_, lookup_, nullptr, false, "navigation settings");
        settings.navigation.VisitFields(writer);
        doc["navigation"] = std::move(nav);
    }
    LevelJson render = LevelJson::object();
    render["skyMaterial"] = RenderSettings::Of(context_).skyMaterial;
    doc["render"] = std::move(render);
    return doc;
}

// A null base stands for a newly created object. WriteFull passes null and WriteOverrides passes
// the matching template object, so the same tests serve both forms.
void LevelWriter::WriteHeader(const GameObject& obj, LevelJson& out, const GameObject* base) {
    // Values equal to the base (the template object, or the defaults of a new object) are left out.
    const bool baseActive = base != nullptr ? base->activeSelf() : true;
    const bool baseStatic = base != nullptr ? base->isStatic : false;
    const int baseLayer = base != nullptr ? base->layer() : 0;
    const Vec3 basePosition = base != nullptr ? base->transform().localPosition() : Vec3{};
    const Quat baseRotation = base != nullptr ? base->transform().localRotation() : Quat{};
    const Vec3 baseScale = base != nullptr ? base->transform().localScale() : Vec3{1, 1, 1};
    // A name has no default to fall back on, so without a base it is written unconditionally.
    if (base == nullptr || obj.name != base->name) {
        out["name"] = obj.name;
    }
    if (obj.activeSelf() != baseActive) {
        out["active"] = obj.activeSelf();
    }
    if (obj.isStatic != baseStatic) {
        out["static"] = obj.isStatic;
    }
    if (obj.layer() != baseLayer) {
        out["layer"] = JsonLayer(obj.layer(), layers_);
    }
    const Transform& t = obj.transform();
    if (!(t.localPosition() == basePosition)) {
        out["position"] = JsonVec3(t.localPosition());
    }
    if (!(t.localRotation() == baseRotation)) {
        out["rotation"] = JsonQuat(t.localRotation());
    }
    if (!(t.localScale() == baseScale)) {
        out["scale"] = JsonVec3(t.localScale());
    }
}

LevelJson LevelWriter::ComponentJson(Component& c, GameObject* anchor, bool inTemplate) {
    LevelJson fields;
    JsonFieldWriter writer(fields, layers_, lookup_, anchor, inTemplate,
                           fmt::format("object \"{}\", component {}", c.gameObject().Path(), c.TypeName()));
    c.VisitFields(writer);
    // An enabled component gets no "enabled" key from here. Callers that compare two components
    // have to add it themselves.
    if (c.enabled) {
        return fields;
    }
    LevelJson out = LevelJson::object();
    out["enabled"] = false;
    for (auto& [key, value] : fields.items()) {
        out[key] = std::move(value);
    }
    return out;
}

// Builds the template side of a comparison once and reuses it for later instances of the same
// template. The returned reference stays valid when the cache grows, since unordered_map does not
// move its elements on a rehash.
const LevelJson& LevelWriter::ProtoComponentJson(Component& c, GameObject& protoAnchor) {
    auto it = protoCache_.find(&c);
    if (it == protoCache_.end()) {
        LevelJson j = ComponentJson(c, &protoAnchor, true);
        if (!j.contains("enabled")) {
            j["enabled"] = true;  // so an instance that disables it differs
        }
        it = protoCache_.emplace(&c, std::move(j)).first;
    }
    return it->second;
}

LevelJson LevelWriter::WriteFull(GameObject& obj, GameObject* anchor, bool inTemplate) {
    LevelJson out = LevelJson::object();
    WriteHeader(obj, out, nullptr);
    LevelJson components = LevelJson::object();
    std::unordered_map<std::string, int> seen;
    for (Component* c : OwnComponents(obj)) {
        // The post-increment hands out 0 for the first component of a type, which ComponentKey
        // turns into the bare name.
        components[ComponentKey(c->TypeName(), seen[c->TypeName()]++)] =
            ComponentJson(*c, anchor, inTemplate);
    }
    if (!components.empty()) {
        out["components"] = std::move(components);
    }
    LevelJson children = LevelJson::array();
    for (Transform* child : obj.transform().children()) {
        GameObject& c = child->gameObject();
        // Inside a template the children are written out in full, even those that carry a
        // templateName. Elsewhere they go back through WriteObject, so a nested instance can still
        // be saved as its own template plus differences.
        children.push_back(inTemplate ? WriteFull(c, anchor, true) : WriteObject(c, anchor));
    }
    if (!children.empty()) {
        out["children"] = std::move(children);
    }
    return out;
}

// Requires SameShape(obj, proto) to hold: base[i] and protoKids[i] are used without a bounds or
// type check. Both anchors pass unchanged through the recursion, so each side is written relative
// to its own root. An empty result means the object equals its template counterpart.
LevelJson LevelWriter::WriteOverrides(GameObject& obj, GameObject& proto, GameObject& anchor,
                                      GameObject& protoAnchor) {
    LevelJson out = LevelJson::object();
    WriteHeader(obj, out, &proto);
    const std::vector<Component*> own = OwnComponents(obj);
    const std::vector<Component*> base = OwnComponents(proto);
    LevelJson components = LevelJson::object();
    std::unordered_map<std::string, int> seen;
    for (size_t i = 0; i < own.size(); ++i) {
        const std::string key = ComponentKey(own[i]->TypeName(), seen[own[i]->TypeName()]++);
        LevelJson mine = ComponentJson(*own[i], &anchor, false);
        // Both sides carry an explicit "enabled" so the flag compares like a field. If the
        // template is disabled and the instance enabled, true against false records the change; if
        // both are enabled, nothing is added.
        if (!mine.contains("enabled")) {
            mine["enabled"] = true;
        }
        const LevelJson& theirs = ProtoComponentJson(*base[i], protoAnchor);
        LevelJson diff = LevelJson::object();
        for (auto& [field, value] : mine.items()) {
            const auto match = theirs.find(field);
            // The comparison is per top-level field, so a value that differs in one nested element
            // is written whole.
            if (match == theirs.end() || *match != value) {
                diff[field] = std::move(value);
            }
        }
        if (!diff.empty()) {
            components[key] = std::move(diff);
        }
    }
    if (!components.empty()) {
        out["components"] = std::move(components);
    }
    const auto& kids = obj.transform().children();
    const auto& protoKids = proto.transform().children();
    LevelJson children = LevelJson::array();
    bool any = false;
    for (size_t i = 0; i < kids.size(); ++i) {
        // A child with a template counterpart is compared with that counterpart, even if it has a
        // templateName of its own. Children past the template's count have no counterpart and are
        // written as objects in their own right.
        LevelJson entry =
            i < protoKids.size()
                ? WriteOverrides(kids[i]->gameObject(), protoKids[i]->gameObject(), anchor, protoAnchor)
                : WriteObject(kids[i]->gameObject(), &anchor);
        any = any || !entry.empty() || i >= protoKids.size();
        // Unchanged children still add an empty entry, because entries match template children by
        // position. If only the second of two children moved, the list is an empty object followed
        // by one holding "position".
        children.push_back(std::move(entry));
    }
    if (any) {
        out["children"] = std::move(children);
    }
    return out;
}

// Chooses between the two forms. If the template is not found or the shape no longer matches, the
// object is written in full without a "template" key, still under the enclosing anchor.
LevelJson LevelWriter::WriteObject(GameObject& obj, GameObject* anchor) {
    if (!obj.templateName.empty()) {
        const TemplateRef tmpl = scene_.FindTemplate(obj.templateName);
        if (tmpl && SameShape(obj, *tmpl.prototype)) {
            LevelJson out = LevelJson::object();
            out["template"] = obj.templateName;
            // The instance becomes the anchor for everything below it, replacing the one passed
            // in.
            LevelJson overrides = WriteOverrides(obj, *tmpl.prototype, obj, *tmpl.prototype);
            if (!overrides.contains("name")) {
                // Always name an instance, so the file reads without looking the template up.
                out["name"] = obj.name;
            }
            for (auto& [key, value] : overrides.items()) {
                out[key] = std::move(value);
            }
            return out;
        }
    }
    return WriteFull(obj, anchor, false);
}

LevelJson LevelWriter::Write() {
    LevelJson doc = Header();
    LevelJson templates = LevelJson::array();
    for (const auto& [name, proto] : scene_.templates()) {
        // Each template is its own anchor.
        templates.push_back(WriteFull(*proto, proto.get(), true));
    }
    doc["templates"] = std::move(templates);
    const std::vector<GameObject*> roots = scene_.Roots();
    // All roots are indexed before any object is written, because a field may refer to something
    // under a later root.
    for (GameObject* root : roots) {
        sceneIndex_.AddTree(*root, root->name);
    }
    LevelJson objects = LevelJson::array();
    for (GameObject* root : roots) {
        objects.push_back(WriteObject(*root, nullptr));
    }
    doc["objects"] = std::move(objects);
    return doc;
}

}  // namespace

// Returns false with the reason in error and text emptied if writing throws a std::exception.
// Pending destructions are carried out first, so saving can change the live scene.
bool SaveLevelText(Context& context, std::string& text, std::string& error) {
    error.clear();
    // Objects destroyed "at the end of the frame" are gone for the file.
    context.scene().FlushDestroyed();
    try {
        LevelWriter writer(context);
        text = CanonicalJsonText(writer.Write());
    } catch (const std::exception& e) {
        error = fmt::format("cannot save the level: {}", e.what());
        text.clear();
        return false;
    }
    return true;
}

// The whole text is built before the path is touched, so a level that cannot be written as text
// leaves an existing file as it was.
bool SaveLevelFile(Context& context, const std::string& path, std::string& error) {
    std::string text;
    if (!SaveLevelText(context, text, error)) {
        return false;
    }
    return WriteFileAtomically(path, text, error);
}

}  // namespace lr
