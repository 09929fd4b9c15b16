#include "app/editor/field_schema.hpp"

#include <memory>

#include "platform/core/component_registry.hpp"
#include "platform/level/json_field_writer.hpp"

namespace lr::editor {

namespace {

// Records the declaration. It claims to write so that every list grows to one entry and that entry
// is visited: the visitor runs on a scratch component no level holds, and changes nothing else.
class SchemaRecorder final : public FieldVisitor {
public:
    explicit SchemaRecorder(std::vector<FieldSchema>& top) { stack_.push_back(&top); }

    void Field(const char* name, bool&) override { Add(name, FieldKind::Bool); }
    void Field(const char* name, int32_t&, const FieldRules& rules) override {
        Add(name, FieldKind::Int).rules = rules;
    }
    void Field(const char* name, float&, const FieldRules& rules) override {
        Add(name, FieldKind::Float).rules = rules;
    }
    void Field(const char* name, std::string&) override { Add(name, FieldKind::String); }
    void Field(const char* name, Vec2&) override { Add(name, FieldKind::Vec2); }
    void Field(const char* name, Vec3&) override { Add(name, FieldKind::Vec3); }
    void Field(const char* name, Color&) override { Add(name, FieldKind::Color); }
    void Field(const char* name, Curve&) override { Add(name, FieldKind::Curve); }
    void Field(const char* name, ColorGradient&) override { Add(name, FieldKind::Gradient); }
    void Field(const char* name, LayerBits&) override { Add(name, FieldKind::Layers); }
    void Field(const char* name, TemplateRef&) override { Add(name, FieldKind::Template); }
    void Reference(const char* name, RefSlot& slot) override {
        Add(name, FieldKind::Reference).referenceType = slot.typeName;
    }
    void Enumeration(const char* name, int&, std::span<const std::string_view> names) override {
        FieldSchema& f = Add(name, FieldKind::Enumeration);
        for (const std::string_view n : names) {
            f.enumNames.emplace_back(n);
        }
    }
    bool BeginList(const char* name, size_t& count) override {
        FieldSchema* list = Slot(name);
        if (list != nullptr) {
            list->kind = FieldKind::List;
        }
        count = 1;
        stack_.push_back(list != nullptr ? &list->children : nullptr);
        return true;
    }
    void EndList() override { stack_.pop_back(); }
    bool BeginRecord(const char* name) override {
        FieldSchema* record = Slot(name);
        if (record != nullptr) {
            record->kind = FieldKind::Record;
        }
        stack_.push_back(record != nullptr ? &record->children : nullptr);
        return true;
    }
    void EndRecord() override { stack_.pop_back(); }
    bool Writes() const override { return true; }

private:
    // The schema the next field fills: a new field of the record, or a list's one entry shape (its
    // further entries, and nested fields of those, are not recorded again).
    FieldSchema* Slot(const char* name) {
        std::vector<FieldSchema>* into = stack_.back();
        if (into == nullptr) {
            return nullptr;
        }
        const bool listEntry = name == nullptr;
        if (listEntry && !into->empty()) {
            return nullptr;
        }
        FieldSchema field;
        field.name = listEntry ? std::string() : std::string(name);
        into->push_back(std::move(field));
        return &into->back();
    }
    FieldSchema& Add(const char* name, FieldKind kind) {
        FieldSchema* slot = Slot(name);
        if (slot == nullptr) {
            scratch_ = FieldSchema{};
            slot = &scratch_;
        }
        slot->kind = kind;
        return *slot;
    }

    std::vector<std::vector<FieldSchema>*> stack_;
    FieldSchema scratch_;
};

// A list's new entry: the first entry of the scratch component's one-entry list, all the way down.
void FillNewEntries(FieldSchema& f, const LevelJson& value) {
    if (f.kind == FieldKind::List && value.is_array() && !value.empty() && !f.children.empty()) {
        f.newEntry = value[0];
        FillNewEntries(f.children[0], value[0]);
    } else if (f.kind == FieldKind::Record && value.is_object()) {
        for (FieldSchema& child : f.children) {
            if (const auto it = value.find(child.name); it != value.end()) {
                FillNewEntries(child, *it);
            }
        }
    }
}

}  // namespace

std::vector<FieldSchema> SchemaOf(std::string_view componentType) {
    std::vector<FieldSchema> fields;
    std::unique_ptr<Component> scratch = ComponentRegistry::Global().Create(componentType);
    if (scratch == nullptr) {
        return fields;
    }
    SchemaRecorder recorder(fields);
    scratch->VisitFields(recorder);
    // The scratch now holds one entry in every list; its JSON gives each list's new entry.
    LevelJson values;
    const LayerTable layers;
    const PathLookup lookup{[](const std::string&) -> GameObject* { return nullptr; },
                            [](GameObject&, const std::string&) -> GameObject* { return nullptr; }};
    JsonFieldWriter writer(values, layers, lookup, nullptr, false, std::string(componentType));
    scratch->VisitFields(writer);
    for (FieldSchema& f : fields) {
        if (const auto it = values.find(f.name); it != values.end()) {
            FillNewEntries(f, *it);
        }
    }
    return fields;
}

}  // namespace lr::editor
