/*
 * Gives the level tests component types whose fields can be saved, loaded and edited by name. Each
 * type hands its fields to a FieldVisitor in VisitFields, together with the limits a value must
 * keep, and a rule that spans several fields goes into ValidationError. RegisterTestComponents
 * puts the types into the global registry, and the test fixtures call it in SetUp before any level
 * is loaded.
 */
#pragma once
// Components for the level file tests: one field of every kind the loader knows.
#include <string>
#include <vector>

#include "platform/core/component_registry.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr::level_test {

enum class Kind { Alpha, Beta, Gamma_1 };

struct Entry {
    int32_t count = 1;
    std::string label;
    void VisitFields(FieldVisitor& v) {
        Visit(v, "count", count, InRange(1, 300));
        Visit(v, "label", label);
    }
};

}  // namespace lr::level_test

namespace lr {
// The strings follow the order of the enumerators and stand for them in authored values: "Beta"
// sets Kind::Beta, and an unlisted "Omega" is refused.
LR_ENUM_NAMES(level_test::Kind, "Alpha", "Beta", "Gamma_1");
}

namespace lr::level_test {

class Everything final : public Component {
    LR_COMPONENT(Everything)
public:
    bool flag = false;
    int32_t rows = 1;
    float levelTime = 60.0f;
    std::string text;
    Vec2 range{0.5f, 1.5f};
    Vec3 offset;
    Color tint{1, 1, 1, 1};
    Curve curve;
    ColorGradient gradient;
    LayerBits mask;
    TemplateRef spawn;
    Ref<GameObject> target;
    Ref<Everything> peer;
    Kind kind = Kind::Alpha;
    std::vector<Vec3> points;
    std::vector<Ref<GameObject>> objects;
    std::vector<Entry> entries;
    Entry entry;

    bool WantsSteps() const override { return false; }
    // The quoted names are what field edits and error messages use, as in "Everything.rows", so
    // they must stay in step with the tests. The enabled flag is not listed, as it is not declared
    // here.
    void VisitFields(FieldVisitor& v) override {
        Visit(v, "flag", flag);
        Visit(v, "rows", rows, InRange(1, 300));
        Visit(v, "levelTime", levelTime, Positive());
        Visit(v, "text", text);
        Visit(v, "range", range);
        Visit(v, "offset", offset);
        Visit(v, "tint", tint);
        Visit(v, "curve", curve);
        Visit(v, "gradient", gradient);
        Visit(v, "mask", mask);
        Visit(v, "spawn", spawn);
        Visit(v, "target", target);
        Visit(v, "peer", peer);
        Visit(v, "kind", kind);
        Visit(v, "points", points);
        Visit(v, "objects", objects);
        Visit(v, "entries", entries);
        Visit(v, "entry", entry);
    }
};

// Counts its creation steps, to tell edit-mode loads from play loads.
struct AwakeCount {
    int awakes = 0;
};
class CountsAwake final : public Component {
    LR_COMPONENT(CountsAwake)
public:
    int32_t weight = 1;
    void Awake() override { ++context().Statics<AwakeCount>().awakes; }
    void VisitFields(FieldVisitor& v) override { Visit(v, "weight", weight); }
};

// Two lists read together entry by entry, so their lengths must match: a rule across fields.
class Paired final : public Component {
    LR_COMPONENT(Paired)
public:
    std::vector<float> weights;
    std::vector<int32_t> counts;
    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override {
        Visit(v, "weights", weights);
        Visit(v, "counts", counts);
    }
    // An empty string means the fields agree. One weight with no counts (1 against 0) is refused,
    // so a test that sets weights field by field must fill counts first.
    std::string ValidationError() const override {
        return weights.size() == counts.size() ? std::string() : "weights and counts differ in length";
    }
};

inline void RegisterTestComponents() {
    ComponentRegistry::Global().Add<Everything>();
    ComponentRegistry::Global().Add<CountsAwake>();
    ComponentRegistry::Global().Add<Paired>();
}

}  // namespace lr::level_test
