/*
 * Reads authored values from parsed level JSON into component fields and throws LevelError, with
 * the JSON path, at the first fault. VisitFields drives it: each field call asks Next for its
 * value in the top frame of a stack, then passes it to a Read function for type and range checks.
 * A name the JSON lacks leaves its field as it was. Object frames mark the keys they hand out, so
 * EndRecord and Finish can refuse leftovers. Scene references and template names are queued in
 * PendingLinks, for the caller to resolve once reading is done.
 */
#include "platform/level/json_field_reader.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace lr {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw LevelError(path, message);
}

[[noreturn]] void Fail(const JsonPlace& path, const std::string& message) {
    throw LevelError(path.str(), message);
}

[[noreturn]] void WrongType(const LevelJson& value, const JsonPlace& path, const char* expected) {
    // A number is shown as written ("found 2.5"); anything else by its kind ("found string").
    Fail(path, fmt::format("wrong type: expected {}, found {}", expected,
                           value.is_number() ? value.dump() : std::string(value.type_name())));
}

std::string FormatNumber(double v) {
    return fmt::format("{}", v);
}

// Both ends of the range are allowed, while `positive` excludes 0 itself. It is tested first, so a
// 0 that breaks both rules gets the message about being positive.
void CheckRules(double v, const JsonPlace& path, const FieldRules& rules) {
    if (rules.positive && !(v > 0.0)) {
        Fail(path, fmt::format("{} is not positive: the value must be greater than 0", FormatNumber(v)));
    }
    if (v < rules.min || v > rules.max) {
        Fail(path, fmt::format("{} is outside the range {} to {}", FormatNumber(v), FormatNumber(rules.min),
                               FormatNumber(rules.max)));
    }
}

// Callers index the elements without further checks, so this has to run before them. It looks only
// at the count; the type of each element is left to ReadFloat.
void ExpectLength(const LevelJson& value, const JsonPlace& path, size_t n, const char* what) {
    if (!value.is_array()) {
        WrongType(value, path, what);
    }
    if (value.size() != n) {
        Fail(path, fmt::format("wrong type: expected {} ({} numbers), found an array of {}", what, n,
                               value.size()));
    }
}

}  // namespace

float ReadFloat(const LevelJson& value, const JsonPlace& path, const FieldRules& rules) {
    if (!value.is_number()) {
        WrongType(value, path, "a number");
    }
    const double v = value.get<double>();
    // Tested on the double, because converting one beyond float's range is undefined: 1e39 stops
    // here, as the largest float is about 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail(path, fmt::format("{} is out of range for a float", FormatNumber(v)));
    }
    CheckRules(v, path, rules);
    // Narrowing can round a tiny value to zero: 1e-50 passes CheckRules as a double and becomes
    // 0.0f here.
    const auto f = static_cast<float>(v);
    // A value the formulas divide by must stay positive once narrowed.
    if (rules.positive && !(f > 0.0f)) {
        Fail(path, fmt::format("{} is not positive: the value must be greater than 0", FormatNumber(v)));
    }
    return f;
}

int32_t ReadInt(const LevelJson& value, const JsonPlace& path, const FieldRules& rules) {
    // A number written as 2.0 is refused like 2.5, since the parser stores both as floating point.
    if (!value.is_number_integer()) {
        WrongType(value, path, "a whole number");
    }
    int64_t v = 0;
    // Unsigned values are compared as uint64_t before the cast. Read straight into int64_t,
    // 18446744073709551615 would turn into -1 and pass the range test below.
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
    // A double holds every 32-bit integer exactly, so the rules compare the true value.
    CheckRules(static_cast<double>(v), path, rules);
    return static_cast<int32_t>(v);
}

bool ReadBool(const LevelJson& value, const JsonPlace& path) {
    if (!value.is_boolean()) {
        WrongType(value, path, "true or false");
    }
    return value.get<bool>();
}

// The result refers into the JSON value itself, so a caller that needs the text for longer than
// the document lives must copy it.
const std::string& ReadString(const LevelJson& value, const JsonPlace& path) {
    if (!value.is_string()) {
        WrongType(value, path, "a string");
    }
    return value.get_ref<const std::string&>();
}

Vec3 ReadVec3(const LevelJson& value, const JsonPlace& path) {
    ExpectLength(value, path, 3, "a Vec3");
    // Braced initialisers run from left to right, so the first faulty component is the one
    // reported.
    return {ReadFloat(value[0], path.Index(0)), ReadFloat(value[1], path.Index(1)),
            ReadFloat(value[2], path.Index(2))};
}

Quat ReadQuat(const LevelJson& value, const JsonPlace& path) {
    ExpectLength(value, path, 4, "a rotation");
    Quat q;
    q.x = ReadFloat(value[0], path.Index(0));
    q.y = ReadFloat(value[1], path.Index(1));
    q.z = ReadFloat(value[2], path.Index(2));
    q.w = ReadFloat(value[3], path.Index(3));
    const float lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The tolerance applies to the squared length: [0, 0, 0.707, 0.707] gives about 0.9997 and
    // passes, while [0, 0, 0.7, 0.7] gives 0.98 and fails. The rotation is returned as written,
    // not normalised.
    if (std::fabs(lengthSq - 1.0f) > 1e-3f) {
        Fail(path, "rotation is not a unit quaternion [x, y, z, w]");
    }
    return q;
}

const LevelJson& ExpectObject(const LevelJson& value, const JsonPlace& path) {
    if (!value.is_object()) {
        WrongType(value, path, "an object");
    }
    return value;
}

const LevelJson& ExpectArray(const LevelJson& value, const JsonPlace& path) {
    if (!value.is_array()) {
        WrongType(value, path, "an array");
    }
    return value;
}

int ReadLayer(const LevelJson& value, const JsonPlace& path, const LayerTable& layers) {
    if (value.is_string()) {
        const int index = layers.IndexOf(value.get_ref<const std::string&>());
        if (index < 0) {
            Fail(path, fmt::format("unknown layer \"{}\"", value.get_ref<const std::string&>()));
        }
        return index;
    }
    // An index is checked against the layer count only and is not looked up in the table. A
    // fraction such as 2.5 skips this branch and gets the wrong type message.
    if (value.is_number_integer()) {
        return ReadInt(value, path, InRange(0, kLayerCount - 1));
    }
    WrongType(value, path, "a layer name or index");
}

JsonFieldReader::JsonFieldReader(const LevelJson& fields, std::string jsonPath, const LayerTable& layers,
                                 PendingLinks& links, GameObject* anchor)
    : layers_(layers), links_(links), anchor_(anchor) {
    // Checked before Push takes the path away. It also guarantees that the bottom frame is an
    // object, which MarkUsed and Finish rely on.
    ExpectObject(fields, jsonPath);
    Push(fields, std::move(jsonPath));
}

void JsonFieldReader::Push(const LevelJson& node, std::string path) {
    Frame& frame = frames_.emplace_back();
    // The frame points at the node instead of copying it, so the JSON must outlive the reader.
    frame.node = &node;
    frame.path = std::move(path);
    // Only objects need flags: array entries are handed out by position and have no keys to be
    // left over.
    if (node.is_object()) {
        frame.used.assign(node.size(), 0);
    }
}

// For a key the caller reads on its own, as SetAuthoredField does with "enabled"; Finish would
// otherwise refuse it as unknown. It works on the bottom frame, even while a list or record is
// open, and does nothing when the key is absent.
void JsonFieldReader::MarkUsed(std::string_view key) {
    Frame& frame = frames_.front();
    const auto& members = frame.node->get_ref<const LevelJson::object_t&>();
    const auto first = members.begin();
    for (size_t i = 0; i < members.size(); ++i) {
        if (first[i].first == key) {
            frame.used[i] = 1;
        }
    }
}

// Reports the first unread key in document order. The frame must hold an object, so list frames
// may not be passed here.
void JsonFieldReader::CheckKeys(const Frame& frame) const {
    const auto& members = frame.node->get_ref<const LevelJson::object_t&>();
    const auto first = members.begin();
    for (size_t i = 0; i < members.size(); ++i) {
        if (frame.used[i] == 0) {
            Fail(JsonPathKey(frame.path, first[i].first),
                 fmt::format("unknown field \"{}\"", first[i].first));
        }
    }
}

// To be called after the component's fields have been visited, since a key not asked for by then
// counts as unknown. Only the top level is left to check: EndRecord has dealt with each record as
// it closed.
void JsonFieldReader::Finish() {
    CheckKeys(frames_.front());
}

// Finds the value for the next field visited. In an array the name is ignored and entries come in
// order; in an object the key is searched for and marked as used. A null value pointer means there
// is nothing to read, and callers then keep what the field holds.
JsonFieldReader::Found JsonFieldReader::Next(const char* name) {
    Frame& top = frames_.back();
    if (top.node->is_array()) {
        if (top.next >= top.node->size()) {
            return {nullptr, JsonPlace(top.path)};
        }
        // Each call uses up one entry: [5, 7] gives 5, then 7, then no value. A visitor must
        // therefore ask for each entry once.
        const size_t index = top.next++;
        return {&(*top.node)[index], JsonPlace(top.path, index)};
    }
    // A string_view cannot be built from a null pointer, so a missing name becomes the empty key.
    const std::string_view key = name != nullptr ? name : "";
    // Objects keep their keys in document order: the index marks the key as taken.
    const auto& members = top.node->get_ref<const LevelJson::object_t&>();
    const auto first = members.begin();
    for (size_t i = 0; i < members.size(); ++i) {
        if (first[i].first == key) {
            top.used[i] = 1;
            return {&first[i].second, JsonPlace(top.path, std::string_view(first[i].first))};
        }
    }
    return {nullptr, JsonPlace(top.path)};
}

void JsonFieldReader::Field(const char* name, bool& v) {
    if (const Found f = Next(name); f.value != nullptr) {
        v = ReadBool(*f.value, f.place);
    }
}

void JsonFieldReader::Field(const char* name, int32_t& v, const FieldRules& rules) {
    if (const Found f = Next(name); f.value != nullptr) {
        v = ReadInt(*f.value, f.place, rules);
    }
}

void JsonFieldReader::Field(const char* name, float& v, const FieldRules& rules) {
    if (const Found f = Next(name); f.value != nullptr) {
        v = ReadFloat(*f.value, f.place, rules);
    }
}

void JsonFieldReader::Field(const char* name, std::string& v) {
    if (const Found f = Next(name); f.value != nullptr) {
        v = ReadString(*f.value, f.place);
    }
}

void JsonFieldReader::Field(const char* name, Vec2& v) {
    if (const Found f = Next(name); f.value != nullptr) {
        const LevelJson& j = *f.value;
        ExpectLength(j, f.place, 2, "a Vec2");
        v = {ReadFloat(j[0], f.place.Index(0)), ReadFloat(j[1], f.place.Index(1))};
    }
}

void JsonFieldReader::Field(const char* name, Vec3& v) {
    if (const Found f = Next(name); f.value != nullptr) {
        v = ReadVec3(*f.value, f.place);
    }
}

void JsonFieldReader::Field(const char* name, Color& v) {
    if (const Found f = Next(name); f.value != nullptr) {
        const LevelJson& j = *f.value;
        ExpectLength(j, f.place, 4, "a Color");
        v = {ReadFloat(j[0], f.place.Index(0)), ReadFloat(j[1], f.place.Index(1)),
             ReadFloat(j[2], f.place.Index(2)), ReadFloat(j[3], f.place.Index(3))};
    }
}

void JsonFieldReader::Field(const char* name, Curve& v) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return;
    }
    const LevelJson& j = *f.value;
    ExpectArray(j, f.place);
    // Built aside and moved into the field at the end, so a faulty key leaves the old curve whole.
    Curve curve;
    // Minus infinity lets the first key have whatever time it likes, negative ones included.
    float lastTime = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < j.size(); ++i) {
        const JsonPlace keyPath = f.place.Index(i);
        const LevelJson& key = j[i];
        ExpectLength(key, keyPath, 4, "a curve key [time, value, inTangent, outTangent]");
        Keyframe k;
        k.time = ReadFloat(key[0], keyPath.Index(0));
        k.value = ReadFloat(key[1], keyPath.Index(1));
        k.inTangent = ReadFloat(key[2], keyPath.Index(2));
        k.outTangent = ReadFloat(key[3], keyPath.Index(3));
        // Equal times are accepted: 0, 1, 1 passes, while 0, 1, 0.5 fails at the third key.
        if (k.time < lastTime) {
            Fail(keyPath, "curve keys must be sorted by time");
        }
        lastTime = k.time;
        curve.keys.push_back(k);
    }
    v = std::move(curve);
}

void JsonFieldReader::Field(const char* name, ColorGradient& v) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return;
    }
    const LevelJson& j = *f.value;
    ExpectObject(j, f.place);
    ColorGradient gradient;
    // Walks the JSON's own keys instead of pushing a frame, so unknown ones are refused in the
    // last branch. Either list may be left out, and the order of the two does not matter.
    for (const auto& [key, item] : j.items()) {
        const JsonPlace itemPath = f.place.Key(key);
        if (key == "colorKeys") {
            ExpectArray(item, itemPath);
            for (size_t i = 0; i < item.size(); ++i) {
                const JsonPlace p = itemPath.Index(i);
                ExpectLength(item[i], p, 5, "a colour key [r, g, b, a, time]");
                ColorKey k;
                k.color = {ReadFloat(item[i][0], p.Index(0)), ReadFloat(item[i][1], p.Index(1)),
                           ReadFloat(item[i][2], p.Index(2)), ReadFloat(item[i][3], p.Index(3))};
                k.time = ReadFloat(item[i][4], p.Index(4));
                gradient.colorKeys.push_back(k);
            }
        } else if (key == "alphaKeys") {
            ExpectArray(item, itemPath);
            for (size_t i = 0; i < item.size(); ++i) {
                const JsonPlace p = itemPath.Index(i);
                ExpectLength(item[i], p, 2, "an alpha key [alpha, time]");
                AlphaKey k;
                k.alpha = ReadFloat(item[i][0], p.Index(0));
                k.time = ReadFloat(item[i][1], p.Index(1));
                gradient.alphaKeys.push_back(k);
            }
        } else {
            Fail(itemPath, fmt::format("unknown field \"{}\"", key));
        }
    }
    v = std::move(gradient);
}

void JsonFieldReader::Field(const char* name, LayerBits& v) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return;
    }
    const LevelJson& j = *f.value;
    ExpectArray(j, f.place);
    // Starts from a new value, so the array replaces the field's layers and does not add to them.
    // Names and indexes may be mixed, and a layer listed twice sets the same bits again.
    LayerBits bits;
    for (size_t i = 0; i < j.size(); ++i) {
        bits.mask |= LayerBits::Of(ReadLayer(j[i], f.place.Index(i), layers_)).mask;
    }
    v = bits;
}

void JsonFieldReader::Field(const char* name, TemplateRef& v) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return;
    }
    if (f.value->is_null()) {
        v = TemplateRef{};
        return;
    }
    const std::string& templateName = ReadString(*f.value, f.place);
    // The field's address is queued and written through later, so the field must not move before
    // the links are resolved, as it would if a list holding it grew.
    links_.templates.push_back({&v, templateName, f.place.str()});
}

void JsonFieldReader::Reference(const char* name, RefSlot& slot) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return;
    }
    const LevelJson& j = *f.value;
    // Null needs no scene lookup, so the reference is cleared at once and nothing is queued.
    if (j.is_null()) {
        slot.assign(slot.ref, nullptr);
        return;
    }
    if (j.is_string()) {
        links_.references.push_back({slot, j.get<std::string>(), nullptr, false, f.place.str()});
        return;
    }
    // "local" must be the only key: an object with a second one falls through to the wrong type
    // message. The test for it also has to come before j["local"], which must not be used on a
    // const object that lacks the key.
    if (j.is_object() && j.size() == 1 && j.contains("local")) {
        if (anchor_ == nullptr) {
            Fail(f.place, "a local reference outside a template or template instance");
        }
        // The anchor travels with the path, because the lookup starts from that object and not
        // from the scene's roots.
        links_.references.push_back(
            {slot, ReadString(j["local"], f.place.Key("local")), anchor_, true, f.place.str()});
        return;
    }
    WrongType(j, f.place, "a reference (null, an object path, or {\"local\": path})");
}

void JsonFieldReader::Enumeration(const char* name, int& value, std::span<const std::string_view> names) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return;
    }
    const std::string& text = ReadString(*f.value, f.place);
    // The position in `names` is the stored value, so the third name gives 2, and the names must
    // stand in the order of the values they mean. Matching is exact, including case.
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
    Fail(f.place, fmt::format("unknown enumeration value \"{}\" (one of: {})", text, allowed));
}

// False means the list is absent and no frame was pushed, so EndList must be called only after
// true.
bool JsonFieldReader::BeginList(const char* name, size_t& count) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return false;
    }
    const LevelJson& j = *f.value;
    ExpectArray(j, f.place);
    // Refused before `count` is set, so a caller never sizes its list from an overlong array.
    if (j.size() > kMaxListLength) {
        Fail(f.place, fmt::format("list of {} entries is longer than {}", j.size(), kMaxListLength));
    }
    count = j.size();
    // From here until EndList, Next hands out this array's entries.
    Push(j, f.place.str());
    return true;
}

void JsonFieldReader::EndList() {
    frames_.pop_back();
}

// Also opens a record that is an entry of a list, where Next takes the entry by position and
// ignores the name. As with BeginList, only a true result calls for the matching end.
bool JsonFieldReader::BeginRecord(const char* name) {
    const Found f = Next(name);
    if (f.value == nullptr) {
        return false;
    }
    ExpectObject(*f.value, f.place);
    Push(*f.value, f.place.str());
    return true;
}

void JsonFieldReader::EndRecord() {
    // The check needs the frame's path and flags, so it comes before the pop.
    CheckKeys(frames_.back());
    frames_.pop_back();
}

}  // namespace lr
