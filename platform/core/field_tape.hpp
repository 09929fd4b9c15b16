/*
 * Copies fields in two passes of VisitFields: TapeRecorder appends the values it is shown to a
 * FieldTape, then TapePlayer, visiting the target, hands them back in the same order. Names are
 * ignored, so position alone pairs a value with its field, and both passes must visit the same
 * kinds in the same sequence. Playback leaves the tape unchanged, so it can be played into several
 * copies.
 */
#pragma once
// Copies authored fields from one component to another of the same type by recording them on a
// tape and playing the tape back; references into the copied tree are redirected to the copies.
#include <functional>
#include <variant>
#include <vector>

#include "platform/core/fields.hpp"

namespace lr {

// Has an alternative for each kind of value the recorder stores. Object pointers are raw and own
// nothing.
class FieldTape {
public:
    using Value = std::variant<bool, int32_t, float, std::string, Vec2, Vec3, Color, Curve, ColorGradient,
                               LayerBits, TemplateRef, GameObject*, size_t>;
    std::vector<Value> values;
};

class TapeRecorder final : public FieldVisitor {
public:
    explicit TapeRecorder(FieldTape& tape) : tape_(tape) {}
    void Field(const char*, bool& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, int32_t& v, const FieldRules&) override { tape_.values.emplace_back(v); }
    void Field(const char*, float& v, const FieldRules&) override { tape_.values.emplace_back(v); }
    void Field(const char*, std::string& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, Vec2& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, Vec3& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, Color& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, Curve& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, ColorGradient& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, LayerBits& v) override { tape_.values.emplace_back(v); }
    void Field(const char*, TemplateRef& v) override { tape_.values.emplace_back(v); }
    void Reference(const char*, RefSlot& slot) override {
        // Stored as a game object whatever the type of the reference, because objects are what the
        // remap translates.
        tape_.values.emplace_back(slot.getObject(slot.ref));
    }
    void Enumeration(const char*, int& value, std::span<const std::string_view>) override {
        tape_.values.emplace_back(value);
    }
    bool BeginList(const char*, size_t& count) override {
        // The count goes ahead of the elements because the player needs it before they are
        // visited. A list of the floats 1.5 and 4 is taped as 2, 1.5, 4.
        tape_.values.emplace_back(count);
        return true;
    }
    void EndList() override {}
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    bool Writes() const override { return false; }

private:
    FieldTape& tape_;
};

class TapePlayer final : public FieldVisitor {
public:
    using Remap = std::function<GameObject*(GameObject*)>;
    TapePlayer(const FieldTape& tape, Remap remap) : tape_(tape), remap_(std::move(remap)) {}
    void Field(const char*, bool& v) override { Take(v); }
    void Field(const char*, int32_t& v, const FieldRules&) override { Take(v); }
    void Field(const char*, float& v, const FieldRules&) override { Take(v); }
    void Field(const char*, std::string& v) override { Take(v); }
    void Field(const char*, Vec2& v) override { Take(v); }
    void Field(const char*, Vec3& v) override { Take(v); }
    void Field(const char*, Color& v) override { Take(v); }
    void Field(const char*, Curve& v) override { Take(v); }
    void Field(const char*, ColorGradient& v) override { Take(v); }
    void Field(const char*, LayerBits& v) override { Take(v); }
    void Field(const char*, TemplateRef& v) override { Take(v); }
    void Reference(const char*, RefSlot& slot) override {
        GameObject* source = nullptr;
        Take(source);
        // The remap is called for a recorded nullptr too, so it must accept one. Without a remap
        // the copy refers to the same object as the source.
        slot.assign(slot.ref, remap_ ? remap_(source) : source);
    }
    void Enumeration(const char*, int& value, std::span<const std::string_view>) override { Take(value); }
    bool BeginList(const char*, size_t& count) override {
        Take(count);
        return true;
    }
    void EndList() override {}
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    // Makes Visit resize a list to the count just taken, before its elements are played.
    bool Writes() const override { return true; }

private:
    // Running past the end of the tape throws std::out_of_range, and a value of another kind
    // throws std::bad_variant_access. Two fields of the same kind visited in swapped order raise
    // neither.
    template <typename T>
    void Take(T& out) {
        out = std::get<T>(tape_.values.at(next_++));
    }
    const FieldTape& tape_;
    Remap remap_;
    // Only ever moves forward, so each playback needs a new player.
    size_t next_ = 0;
};

}  // namespace lr
