#pragma once
// Lays out rows of road dividers: centre pieces closed by an end cap at each end, the far cap
// turned round.
#include <vector>

#include "city/grid_shape.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;

class DividerPlacer final : public Component, public GridShape {
    LR_COMPONENT(DividerPlacer)
public:
    // Its grid holds rows of pieces, a row along local z. It keeps makeOnAwake with the level, but
    // dividers never regenerate at creation.
    TemplateRef endCap;               // first and last column of every row
    TemplateRef center;               // every other column
    bool randomizeTemplates = false;  // kept with the level; no operation reads it

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;

    // Replaces everything under the placer. Refused, with nothing changed, when a template the
    // rows need is missing.
    bool UpdateGrid(std::string& error);
};

}  // namespace lr
