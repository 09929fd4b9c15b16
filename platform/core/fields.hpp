#pragma once
// Authored fields. Every component declares its authored fields once, in VisitFields, and the same
// declaration serves loading, saving, validation and instantiating templates.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/curve.hpp"
#include "platform/core/layer_bits.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;
class Component;

// Limits the editor enforces on a number field.
struct FieldRules {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool positive = false;  // strictly greater than 0: a value the formulas divide by
};
inline FieldRules Positive() {
    return {.positive = true};
}
inline FieldRules InRange(double lo, double hi) {
    return {.min = lo, .max = hi};
}

// A named object template of the scene (its prototype object tree).
struct TemplateRef {
    std::string name;
    std::shared_ptr<GameObject> prototype;
    explicit operator bool() const { return prototype != nullptr; }
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.name == b.name; }
};

// Type-erased access to one Ref<T> field, so visitors can read and assign references by object.
struct RefSlot {
    void* ref = nullptr;
    GameObject* (*getObject)(void* ref) = nullptr;
    Object* (*getTarget)(void* ref) = nullptr;
    // Points the ref at the matching part of obj (the object itself, or its first component of the
    // field's type); false when obj has none. nullptr clears it.
    bool (*assign)(void* ref, GameObject* obj) = nullptr;
    const char* typeName = "";
};

template <typename E>
struct EnumNames;  // specialise with: static constexpr std::array names = {...};

#define LR_ENUM_NAMES(E, ...)                                                         \
    template <>                                                                       \
    struct EnumNames<E> {                                                             \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    }

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int32_t& v, const FieldRules& rules) = 0;
    virtual void Field(const char* name, float& v, const FieldRules& rules) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, Curve& v) = 0;
    virtual void Field(const char* name, ColorGradient& v) = 0;
    virtual void Field(const char* name, LayerBits& v) = 0;
    virtual void Field(const char* name, TemplateRef& v) = 0;
    virtual void Reference(const char* name, RefSlot& slot) = 0;
    virtual void Enumeration(const char* name, int& value, std::span<const std::string_view> names) = 0;

    // A list: the visitor reports the count it holds (reading) or takes the count given (writing);
    // the caller resizes and visits each element with a null name. Returns false to skip the list.
    virtual bool BeginList(const char* name, size_t& count) = 0;
    virtual void EndList() = 0;
    // A nested record (PlayerColor, SoundData, ...). Returns false to skip it.
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;

    // True for visitors that write authored values into the object (loading, instantiating).
    virtual bool Writes() const = 0;
};

namespace detail {
template <typename T>
concept HasVisitFields = requires(T t, FieldVisitor& v) {
    t.VisitFields(v);
};
template <typename T>
concept IsRef = requires(T t) {
    t.Get();
    t.Reset();
};
template <typename T>
concept HasEnumNames = requires {
    EnumNames<T>::names;
};
template <typename T>
concept IsWatched = requires {
    typename T::WatchedValue;
};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

template <typename T>
RefSlot MakeRefSlot(Ref<T>& ref);

// One entry point for every kind of authored field.
template <typename T>
void Visit(FieldVisitor& v, const char* name, T& value, const FieldRules& rules = {}) {
    if constexpr (detail::IsWatched<T>) {
        // Through a plain copy, so a loaded or copied value tells the owner like any assignment.
        typename T::WatchedValue raw = value.get();
        Visit(v, name, raw, rules);
        value = raw;
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
        v.Field(name, value, rules);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(detail::HasEnumNames<T>, "declare the enumeration's names with LR_ENUM_NAMES");
        int raw = static_cast<int>(value);
        v.Enumeration(name, raw, EnumNames<T>::names);
        value = static_cast<T>(raw);
    } else if constexpr (detail::IsRef<T>) {
        RefSlot slot = MakeRefSlot(value);
        v.Reference(name, slot);
    } else if constexpr (detail::IsVector<T>::value) {
        size_t count = value.size();
        if (v.BeginList(name, count)) {
            if (v.Writes()) {
                value.resize(count);
            }
            for (auto& item : value) {
                Visit(v, nullptr, item, rules);
            }
            v.EndList();
        }
    } else if constexpr (detail::HasVisitFields<T>) {
        if (v.BeginRecord(name)) {
            value.VisitFields(v);
            v.EndRecord();
        }
    } else {
        v.Field(name, value);
    }
}

}  // namespace lr
