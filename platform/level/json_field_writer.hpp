#pragma once
// Writes authored fields of a component (or a settings record) as JSON, in declaration order.
// References are written as scene paths, or as paths below the anchor (the template or instance
// root being written) when they point inside it; every written path is checked to lead back to its
// target.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/layer_bits.hpp"
#include "platform/level/level_json.hpp"

namespace lr {

// Finds the object a written path would resolve to, so a path that leads elsewhere (two siblings of
// one name) is refused instead of silently saved.
struct PathLookup {
    // Scene path -> object, or nullptr.
    std::function<GameObject*(const std::string&)> scene;
    // Path below an anchor -> object, or nullptr.
    std::function<GameObject*(GameObject& anchor, const std::string&)> local;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    // `anchor` may be null (a plain scene object); `insideTemplate` refuses references that leave it.
    JsonFieldWriter(LevelJson& out, const LayerTable& layers, const PathLookup& lookup, GameObject* anchor,
                    bool insideTemplate, std::string where);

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
    bool Writes() const override { return false; }

private:
    void Put(const char* name, LevelJson value);

    std::vector<LevelJson*> stack_;
    const LayerTable& layers_;
    const PathLookup& lookup_;
    GameObject* anchor_ = nullptr;
    bool insideTemplate_ = false;
    std::string where_;  // for messages: the object and component being written
};

LevelJson JsonVec3(const Vec3& v);
LevelJson JsonQuat(const Quat& q);
// A layer by name, or by index when it has none.
LevelJson JsonLayer(int layer, const LayerTable& layers);
// Path of `obj` below `anchor` ("" for the anchor itself), or false when obj is not inside it.
bool PathBelow(const GameObject& obj, const GameObject& anchor, std::string& path);

}  // namespace lr
