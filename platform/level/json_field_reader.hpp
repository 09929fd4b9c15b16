#pragma once
// Reads authored fields from a level file's JSON into a component (or a settings record), checking
// types, enumeration names and the editor's limits. A field the JSON leaves out keeps its current
// value (the default, or the template's value for an instance); a key that names no field is a
// fault. References and template names are collected and resolved once every object exists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/layer_bits.hpp"
#include "platform/level/level_json.hpp"

namespace lr {

struct PendingReference {
    RefSlot slot;
    std::string path;  // scene path, or path below the anchor when local
    GameObject* anchor = nullptr;
    bool local = false;
    std::string jsonPath;
};

struct PendingTemplate {
    TemplateRef* ref = nullptr;
    std::string name;
    std::string jsonPath;
};

// What reading left to do after the objects exist.
struct PendingLinks {
    std::vector<PendingReference> references;
    std::vector<PendingTemplate> templates;
};

class JsonFieldReader final : public FieldVisitor {
public:
    // `anchor` is the instance or template root that local references are relative to (may be null).
    JsonFieldReader(const LevelJson& fields, std::string jsonPath, const LayerTable& layers,
                    PendingLinks& links, GameObject* anchor);

    // Keys the caller has handled itself (such as a component's "enabled").
    void MarkUsed(std::string_view key);
    // Throws LevelError for keys no field took. Call after VisitFields.
    void Finish();

    void Field(const char* name, bool& v) override;
    void Field(const char* name, int32_t& v, const FieldRules& rules) override;
    void Field(const char* name, float& v, const FieldRules& rules) override;
    void Field(const char* name, std::string& v) override;
    void Field(const char* name, Vec2& v) override;
    void Field(const char* name, Vec3& v) override;
    void Field(const char* name, Color& v) override;
    void Field(const char* name, Curve& v) override;
    void Field(const char* name, ColorGradient& v) override;
    void Field(const char* name, LayerBits& v) override;
    void Field(const char* name, TemplateRef& v) override;
    void Reference(const char* name, RefSlot& slot) override;
    void Enumeration(const char* name, int& value, std::span<const std::string_view> names) override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool Writes() const override { return true; }

    // Longest list a level may hold (bounds memory for hostile files).
    static constexpr size_t kMaxListLength = 1u << 20;

private:
    struct Frame {
        const LevelJson* node = nullptr;
        std::string path;
        size_t next = 0;            // arrays: next element
        std::vector<uint8_t> used;  // objects: which keys, by their place in the object, were taken
    };
    struct Found {
        const LevelJson* value = nullptr;  // nullptr when the JSON leaves the field out
        JsonPlace place;
    };
    // The value for the next field and where it sits.
    Found Next(const char* name);
    void Push(const LevelJson& node, std::string path);
    void CheckKeys(const Frame& frame) const;

    std::vector<Frame> frames_;
    const LayerTable& layers_;
    PendingLinks& links_;
    GameObject* anchor_ = nullptr;
};

// Shared value readers (also used for object headers and settings). `path` names the value in
// the fault they throw.
float ReadFloat(const LevelJson& value, const JsonPlace& path, const FieldRules& rules = {});
int32_t ReadInt(const LevelJson& value, const JsonPlace& path, const FieldRules& rules = {});
bool ReadBool(const LevelJson& value, const JsonPlace& path);
const std::string& ReadString(const LevelJson& value, const JsonPlace& path);
Vec3 ReadVec3(const LevelJson& value, const JsonPlace& path);
Quat ReadQuat(const LevelJson& value, const JsonPlace& path);
const LevelJson& ExpectObject(const LevelJson& value, const JsonPlace& path);
const LevelJson& ExpectArray(const LevelJson& value, const JsonPlace& path);
// A layer by name or index.
int ReadLayer(const LevelJson& value, const JsonPlace& path, const LayerTable& layers);

}  // namespace lr
