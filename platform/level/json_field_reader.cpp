#include "platform/level/json_field_reader.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace lr {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw LevelError(path, message);
}

[[noreturn]] void WrongType(const LevelJson& value, const std::string& path, const char* expected) {
    Fail(path, fmt::format("wrong type: expected {}, found {}", expected, value.type_name()));
}

std::string FormatNumber(double v) {
    return fmt::format("{}", v);
}

void CheckRules(double v, const std::string& path, const FieldRules& rules) {
    if (rules.positive && !(v > 0.0)) {
        Fail(path, fmt::format("{} is not positive: the value must be greater than 0", FormatNumber(v)));
    }
    if (v < rules.min || v > rules.max) {
        Fail(path, fmt::format("{} is outside the range {} to {}", FormatNumber(v), FormatNumber(rules.min),
                               FormatNumber(rules.max)));
    }
}

void ExpectLength(const LevelJson& value, const std::string& path, size_t n, const char* what) {
    if (!value.is_array()) {
        WrongType(value, path, what);
    }
    if (value.size() != n) {
        Fail(path, fmt::format("wrong type: expected {} ({} numbers), found an array of {}", what, n,
                               value.size()));
    }
}

}  // namespace

float ReadFloat(const LevelJson& value, const std::string& path, const FieldRules& rules) {
    if (!value.is_number()) {
        WrongType(value, path, "a number");
    }
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail(path, fmt::format("{} is out of range for a float", FormatNumber(v)));
    }
    CheckRules(v, path, rules);
    const auto f = static_cast<float>(v);
    // A value the formulas divide by must stay positive once narrowed.
    if (rules.positive && !(f > 0.0f)) {
        Fail(path, fmt::format("{} is not positive: the value must be greater than 0", FormatNumber(v)));
    }
    return f;
}

int32_t ReadInt(const LevelJson& value, const std::string& path, const FieldRules& rules) {
    if (!value.is_number_integer()) {
        WrongType(value, path, "a whole number");
    }
    int64_t v = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            Fail(path, fmt::format("{} is out of range for a 32-bit integer", u));
        }
        v = static_cast<int64_t>(u);
    } else {
        v = value.get<int64_t>();
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        Fail(path, fmt::format("{} is out of range for a 32-bit integer", v));
    }
    CheckRules(static_cast<double>(v), path, rules);
    return static_cast<int32_t>(v);
}

bool ReadBool(const LevelJson& value, const std::string& path) {
    if (!value.is_boolean()) {
        WrongType(value, path, "true or false");
    }
    return value.get<bool>();
}

const std::string& ReadString(const LevelJson& value, const std::string& path) {
    if (!value.is_string()) {
        WrongType(value, path, "a string");
    }
    return value.get_ref<const std::string&>();
}

Vec3 ReadVec3(const LevelJson& value, const std::string& path) {
    ExpectLength(value, path, 3, "a Vec3");
    return {ReadFloat(value[0], JsonPathIndex(path, 0)), ReadFloat(value[1], JsonPathIndex(path, 1)),
            ReadFloat(value[2], JsonPathIndex(path, 2))};
}

Quat ReadQuat(const LevelJson& value, const std::string& path) {
    ExpectLength(value, path, 4, "a rotation");
    Quat q;
    q.x = ReadFloat(value[0], JsonPathIndex(path, 0));
    q.y = ReadFloat(value[1], JsonPathIndex(path, 1));
    q.z = ReadFloat(value[2], JsonPathIndex(path, 2));
    q.w = ReadFloat(value[3], JsonPathIndex(path, 3));
    const float lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (std::fabs(lengthSq - 1.0f) > 1e-3f) {
        Fail(path, "rotation is not a unit quaternion [x, y, z, w]");
    }
    return q;
}

const LevelJson& ExpectObject(const LevelJson& value, const std::string& path) {
    if (!value.is_object()) {
        WrongType(value, path, "an object");
    }
    return value;
}

const LevelJson& ExpectArray(const LevelJson& value, const std::string& path) {
    if (!value.is_array()) {
        WrongType(value, path, "an array");
    }
    return value;
}

int ReadLayer(const LevelJson& value, const std::string& path, const LayerTable& layers) {
    if (value.is_string()) {
        const int index = layers.IndexOf(value.get_ref<const std::string&>());
        if (index < 0) {
            Fail(path, fmt::format("unknown layer \"{}\"", value.get_ref<const std::string&>()));
        }
        return index;
    }
    if (value.is_number_integer()) {
        return ReadInt(value, path, InRange(0, kLayerCount - 1));
    }
    WrongType(value, path, "a layer name or index");
}

JsonFieldReader::JsonFieldReader(const LevelJson& fields, std::string jsonPath, const LayerTable& layers,
                                 PendingLinks& links, GameObject* anchor)
    : layers_(layers), links_(links), anchor_(anchor) {
    ExpectObject(fields, jsonPath);
    frames_.push_back(Frame{&fields, std::move(jsonPath), 0, {}});
}

void JsonFieldReader::CheckKeys(const Frame& frame) const {
    for (const auto& [key, item] : frame.node->items()) {
        if (!frame.used.contains(key)) {
            Fail(JsonPathKey(frame.path, key), fmt::format("unknown field \"{}\"", key));
        }
    }
}

void JsonFieldReader::Finish() {
    CheckKeys(frames_.front());
}

const LevelJson* JsonFieldReader::Next(const char* name, std::string& path) {
    Frame& top = frames_.back();
    if (top.node->is_array()) {
        if (top.next >= top.node->size()) {
            return nullptr;
        }
        path = JsonPathIndex(top.path, top.next);
        return &(*top.node)[top.next++];
    }
    const std::string key = name != nullptr ? name : "";
    const auto it = top.node->find(key);
    if (it == top.node->end()) {
        return nullptr;
    }
    top.used.insert(key);
    path = JsonPathKey(top.path, key);
    return &*it;
}

void JsonFieldReader::Field(const char* name, bool& v) {
    std::string path;
    if (const LevelJson* j = Next(name, path)) {
        v = ReadBool(*j, path);
    }
}

void JsonFieldReader::Field(const char* name, int32_t& v, const FieldRules& rules) {
    std::string path;
    if (const LevelJson* j = Next(name, path)) {
        v = ReadInt(*j, path, rules);
    }
}

void JsonFieldReader::Field(const char* name, float& v, const FieldRules& rules) {
    std::string path;
    if (const LevelJson* j = Next(name, path)) {
        v = ReadFloat(*j, path, rules);
    }
}

void JsonFieldReader::Field(const char* name, std::string& v) {
    std::string path;
    if (const LevelJson* j = Next(name, path)) {
        v = ReadString(*j, path);
    }
}

void JsonFieldReader::Field(const char* name, Vec2& v) {
    std::string path;
    if (const LevelJson* j = Next(name, path)) {
        ExpectLength(*j, path, 2, "a Vec2");
        v = {ReadFloat((*j)[0], JsonPathIndex(path, 0)), ReadFloat((*j)[1], JsonPathIndex(path, 1))};
    }
}

void JsonFieldReader::Field(const char* name, Vec3& v) {
    std::string path;
    if (const LevelJson* j = Next(name, path)) {
        v = ReadVec3(*j, path);
    }
}

void JsonFieldReader::Field(const char* name, Color& v) {
    std::string path;
    if (const LevelJson* j = Next(name, path)) {
        ExpectLength(*j, path, 4, "a Color");
        v = {ReadFloat((*j)[0], JsonPathIndex(path, 0)), ReadFloat((*j)[1], JsonPathIndex(path, 1)),
             ReadFloat((*j)[2], JsonPathIndex(path, 2)), ReadFloat((*j)[3], JsonPathIndex(path, 3))};
    }
}

void JsonFieldReader::Field(const char* name, Curve& v) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return;
    }
    ExpectArray(*j, path);
    Curve curve;
    float lastTime = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < j->size(); ++i) {
        const std::string keyPath = JsonPathIndex(path, i);
        const LevelJson& key = (*j)[i];
        ExpectLength(key, keyPath, 4, "a curve key [time, value, inTangent, outTangent]");
        Keyframe k;
        k.time = ReadFloat(key[0], JsonPathIndex(keyPath, 0));
        k.value = ReadFloat(key[1], JsonPathIndex(keyPath, 1));
        k.inTangent = ReadFloat(key[2], JsonPathIndex(keyPath, 2));
        k.outTangent = ReadFloat(key[3], JsonPathIndex(keyPath, 3));
        if (k.time < lastTime) {
            Fail(keyPath, "curve keys must be sorted by time");
        }
        lastTime = k.time;
        curve.keys.push_back(k);
    }
    v = std::move(curve);
}

void JsonFieldReader::Field(const char* name, ColorGradient& v) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return;
    }
    ExpectObject(*j, path);
    ColorGradient gradient;
    for (const auto& [key, item] : j->items()) {
        const std::string itemPath = JsonPathKey(path, key);
        if (key == "colorKeys") {
            ExpectArray(item, itemPath);
            for (size_t i = 0; i < item.size(); ++i) {
                const std::string p = JsonPathIndex(itemPath, i);
                ExpectLength(item[i], p, 5, "a colour key [r, g, b, a, time]");
                ColorKey k;
                k.color = {
                    ReadFloat(item[i][0], JsonPathIndex(p, 0)), ReadFloat(item[i][1], JsonPathIndex(p, 1)),
                    ReadFloat(item[i][2], JsonPathIndex(p, 2)), ReadFloat(item[i][3], JsonPathIndex(p, 3))};
                k.time = ReadFloat(item[i][4], JsonPathIndex(p, 4));
                gradient.colorKeys.push_back(k);
            }
        } else if (key == "alphaKeys") {
            ExpectArray(item, itemPath);
            for (size_t i = 0; i < item.size(); ++i) {
                const std::string p = JsonPathIndex(itemPath, i);
                ExpectLength(item[i], p, 2, "an alpha key [alpha, time]");
                AlphaKey k;
                k.alpha = ReadFloat(item[i][0], JsonPathIndex(p, 0));
                k.time = ReadFloat(item[i][1], JsonPathIndex(p, 1));
                gradient.alphaKeys.push_back(k);
            }
        } else {
            Fail(itemPath, fmt::format("unknown field \"{}\"", key));
        }
    }
    v = std::move(gradient);
}

void JsonFieldReader::Field(const char* name, LayerBits& v) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return;
    }
    ExpectArray(*j, path);
    LayerBits bits;
    for (size_t i = 0; i < j->size(); ++i) {
        bits.mask |= LayerBits::Of(ReadLayer((*j)[i], JsonPathIndex(path, i), layers_)).mask;
    }
    v = bits;
}

void JsonFieldReader::Field(const char* name, TemplateRef& v) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return;
    }
    if (j->is_null()) {
        v = TemplateRef{};
        return;
    }
    const std::string& templateName = ReadString(*j, path);
    links_.templates.push_back({&v, templateName, path});
}

void JsonFieldReader::Reference(const char* name, RefSlot& slot) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return;
    }
    if (j->is_null()) {
        slot.assign(slot.ref, nullptr);
        return;
    }
    if (j->is_string()) {
        links_.references.push_back({slot, j->get<std::string>(), nullptr, false, path});
        return;
    }
    if (j->is_object() && j->size() == 1 && j->contains("local")) {
        if (anchor_ == nullptr) {
            Fail(path, "a local reference outside a template or template instance");
        }
        links_.references.push_back(
            {slot, ReadString((*j)["local"], JsonPathKey(path, "local")), anchor_, true, path});
        return;
    }
    WrongType(*j, path, "a reference (null, an object path, or {\"local\": path})");
}

void JsonFieldReader::Enumeration(const char* name, int& value, std::span<const std::string_view> names) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return;
    }
    const std::string& text = ReadString(*j, path);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            value = static_cast<int>(i);
            return;
        }
    }
    std::string allowed;
    for (const std::string_view n : names) {
        allowed += allowed.empty() ? "" : ", ";
        allowed += n;
    }
    Fail(path, fmt::format("unknown enumeration value \"{}\" (one of: {})", text, allowed));
}

bool JsonFieldReader::BeginList(const char* name, size_t& count) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return false;
    }
    ExpectArray(*j, path);
    if (j->size() > kMaxListLength) {
        Fail(path, fmt::format("list of {} entries is longer than {}", j->size(), kMaxListLength));
    }
    count = j->size();
    frames_.push_back(Frame{j, path, 0, {}});
    return true;
}

void JsonFieldReader::EndList() {
    frames_.pop_back();
}

bool JsonFieldReader::BeginRecord(const char* name) {
    std::string path;
    const LevelJson* j = Next(name, path);
    if (j == nullptr) {
        return false;
    }
    ExpectObject(*j, path);
    frames_.push_back(Frame{j, path, 0, {}});
    return true;
}

void JsonFieldReader::EndRecord() {
    CheckKeys(frames_.back());
    frames_.pop_back();
}

}  // namespace lr
