/*
 * Turns the fields a visitor walk hands over into a JSON tree, one value per call. Values go
 * through Put, which adds them to the innermost open container: appended to an array, or stored
 * under their name in an object. BeginList and BeginRecord open a nested container and make it the
 * target until the matching EndList or EndRecord, so the calls must pair up. References and
 * enumeration values are checked before they are stored, and a runtime_error leaves the output
 * partly filled.
 */
#include "platform/level/json_field_writer.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/game_object.hpp"

namespace lr {

LevelJson JsonVec3(const Vec3& v) {
    return LevelJson::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)});
}

LevelJson JsonQuat(const Quat& q) {
    return LevelJson::array({JsonFloat(q.x), JsonFloat(q.y), JsonFloat(q.z), JsonFloat(q.w)});
}

// The name is used only when looking it up gives this same index back. If layers 3 and 7 share a
// name and IndexOf returns 3 for it, layer 7 is written as the number 7.
LevelJson JsonLayer(int layer, const LayerTable& layers) {
    const std::string& name = layers.NameOf(layer);
    if (!name.empty() && layers.IndexOf(name) == layer) {
        return LevelJson(name);
    }
    return LevelJson(layer);
}

// Climbs from `obj` through its parents, noting each object until it meets the anchor, then joins
// the names in reverse. For C under B under the anchor, the chain is C, B and the path is "B/C".
// When the anchor is never met, `path` is left untouched.
bool PathBelow(const GameObject& obj, const GameObject& anchor, std::string& path) {
    std::vector<const GameObject*> chain;
    for (const GameObject* at = &obj; at != nullptr;) {
        if (at == &anchor) {
            path.clear();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                path += path.empty() ? "" : "/";
                path += (*it)->name;
            }
            return true;
        }
        chain.push_back(at);
        const Transform* parent = at->transform().parent();
        at = parent != nullptr ? &parent->gameObject() : nullptr;
    }
    return false;
}

JsonFieldWriter::JsonFieldWriter(LevelJson& out, const LayerTable& layers, const PathLookup& lookup,
                                 GameObject* anchor, bool insideTemplate, std::string where)
    : layers_(layers),
      lookup_(lookup),
      anchor_(anchor),
      insideTemplate_(insideTemplate),
      where_(std::move(where)) {
    // Whatever `out` held is replaced. The writer keeps a pointer to it, and references to the
    // layer table and lookup, so all three must outlive the writer.
    out = LevelJson::object();
    stack_.push_back(&out);
}

// List entries have no key, so `name` is ignored inside an array. In an object a null name becomes
// the empty key, and a repeated name overwrites the earlier value.
void JsonFieldWriter::Put(const char* name, LevelJson value) {
    LevelJson& top = *stack_.back();
    if (top.is_array()) {
        top.push_back(std::move(value));
    } else {
        top[name != nullptr ? name : ""] = std::move(value);
    }
}

void JsonFieldWriter::Field(const char* name, bool& v) {
    Put(name, v);
}
// The rules are not applied when writing: a value outside its limits is written as it stands.
void JsonFieldWriter::Field(const char* name, int32_t& v, const FieldRules&) {
    Put(name, v);
}
void JsonFieldWriter::Field(const char* name, float& v, const FieldRules&) {
    Put(name, JsonFloat(v));
}
void JsonFieldWriter::Field(const char* name, std::string& v) {
    Put(name, v);
}
void JsonFieldWriter::Field(const char* name, Vec2& v) {
    Put(name, LevelJson::array({JsonFloat(v.x), JsonFloat(v.y)}));
}
void JsonFieldWriter::Field(const char* name, Vec3& v) {
    Put(name, JsonVec3(v));
}
void JsonFieldWriter::Field(const char* name, Color& v) {
    Put(name, LevelJson::array({JsonFloat(v.r), JsonFloat(v.g), JsonFloat(v.b), JsonFloat(v.a)}));
}

void JsonFieldWriter::Field(const char* name, Curve& v) {
    LevelJson keys = LevelJson::array();
    for (const Keyframe& k : v.keys) {
        keys.push_back(LevelJson::array(
            {JsonFloat(k.time), JsonFloat(k.value), JsonFloat(k.inTangent), JsonFloat(k.outTangent)}));
    }
    Put(name, std::move(keys));
}

void JsonFieldWriter::Field(const char* name, ColorGradient& v) {
    LevelJson colors = LevelJson::array();
    // Each colour key becomes five numbers with the time last: r, g, b, a, time. Alpha keys below
    // follow the same pattern with two.
    for (const ColorKey& k : v.colorKeys) {
        colors.push_back(LevelJson::array({JsonFloat(k.color.r), JsonFloat(k.color.g), JsonFloat(k.color.b),
                                           JsonFloat(k.color.a), JsonFloat(k.time)}));
    }
    LevelJson alphas = LevelJson::array();
    for (const AlphaKey& k : v.alphaKeys) {
        alphas.push_back(LevelJson::array({JsonFloat(k.alpha), JsonFloat(k.time)}));
    }
    LevelJson gradient = LevelJson::object();
    gradient["colorKeys"] = std::move(colors);
    gradient["alphaKeys"] = std::move(alphas);
    Put(name, std::move(gradient));
}

void JsonFieldWriter::Field(const char* name, LayerBits& v) {
    LevelJson layers = LevelJson::array();
    // Going by rising index makes the order depend only on which layers are set, so equal sets
    // give equal arrays.
    for (int i = 0; i < kLayerCount; ++i) {
        if (v.Contains(i)) {
            layers.push_back(JsonLayer(i, layers_));
        }
    }
    Put(name, std::move(layers));
}

void JsonFieldWriter::Field(const char* name, TemplateRef& v) {
    // A name without a prototype is a template that was never found; saving it keeps the authored
    // name, and loading then reports it missing.
    Put(name, v.name.empty() ? LevelJson(nullptr) : LevelJson(v.name));
}

// Tries the anchor's tree first, then the scene. A target inside the anchor is written as an
// object with a "local" path, any other as a plain string, so the shape of the value tells which
// root the path starts from.
void JsonFieldWriter::Reference(const char* name, RefSlot& slot) {
    GameObject* target = slot.getObject(slot.ref);
    if (target == nullptr) {
        Put(name, nullptr);
        return;
    }
    const std::string field = name != nullptr ? name : "(list entry)";
    std::string below;
    if (anchor_ != nullptr && PathBelow(*target, *anchor_, below)) {
        // Names need not be unique among siblings, so the path is resolved again and must give the
        // very same object.
        if (lookup_.local(*anchor_, below) != target) {
            throw std::runtime_error(
                fmt::format("{}: {} refers to \"{}\", a path that does not lead back to it "
                            "(two siblings share a name)",
                            where_, field, below));
        }
        LevelJson local = LevelJson::object();
        local["local"] = below;
        Put(name, std::move(local));
        return;
    }
    // Reached only when the target is not below the anchor. Neither a template's reference to the
    // outside nor a reference to a prototype can be expressed as a scene path.
    if (insideTemplate_ || target->isPrototype()) {
        throw std::runtime_error(
            fmt::format("{}: {} refers to an object outside its own template tree", where_, field));
    }
    const std::string path = target->Path();
    if (lookup_.scene(path) != target) {
        throw std::runtime_error(fmt::format(
            "{}: {} refers to \"{}\", a path that does not lead back to it (two siblings share a name)",
            where_, field, path));
    }
    Put(name, path);
}

// The value is an index into `names`, so 2 is written as the third name. Checking the range first
// keeps the lookup below within the span.
void JsonFieldWriter::Enumeration(const char* name, int& value, std::span<const std::string_view> names) {
    if (value < 0 || static_cast<size_t>(value) >= names.size()) {
        throw std::runtime_error(fmt::format("{}: {} holds {}, which is no value of its enumeration", where_,
                                             name != nullptr ? name : "(list entry)", value));
    }
    Put(name, std::string(names[static_cast<size_t>(value)]));
}

// Stores the empty array first and then points at the stored copy, since Put moves its argument.
// The pointer stays good because the parent gains no entries until EndList makes it the target
// again.
bool JsonFieldWriter::BeginList(const char* name, size_t& /*count*/) {
    Put(name, LevelJson::array());
    LevelJson& top = *stack_.back();
    stack_.push_back(top.is_array() ? &top.back() : &top[name != nullptr ? name : ""]);
    return true;
}

void JsonFieldWriter::EndList() {
    stack_.pop_back();
}

bool JsonFieldWriter::BeginRecord(const char* name) {
    Put(name, LevelJson::object());
    LevelJson& top = *stack_.back();
    stack_.push_back(top.is_array() ? &top.back() : &top[name != nullptr ? name : ""]);
    return true;
}

void JsonFieldWriter::EndRecord() {
    stack_.pop_back();
}

}  // namespace lr
