#pragma once
// What the inspector needs to know about a component's authored fields, read off its VisitFields
// declaration: each field's kind, its limits, enumeration names, what a reference points at, and
// for lists and records the shape of their entries. A list's entry shape is known even when the
// list is empty, and so is the value a new entry starts from.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/level/level_json.hpp"

namespace lr::editor {

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Curve,
    Gradient,
    Layers,
    Template,
    Reference,
    Enumeration,
    List,
    Record,
};

struct FieldSchema {
    std::string name;  // empty for a list's entry
    FieldKind kind = FieldKind::Bool;
    FieldRules rules;                    // Int and Float
    std::vector<std::string> enumNames;  // Enumeration
    std::string referenceType;           // Reference: "GameObject", "Transform" or a component type
    std::vector<FieldSchema> children;   // Record: its fields; List: one entry, the entry's shape
    LevelJson newEntry;                  // List: the value a new entry starts from
};

// The fields of a registered component type, in declaration order; empty for an unknown type.
std::vector<FieldSchema> SchemaOf(std::string_view componentType);

}  // namespace lr::editor
