#pragma once
// Lays out rows of road dividers: centre pieces closed by an end cap at each end, the far cap
// turned round.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;

class DividerPlacer final : public Component {
    LR_COMPONENT(DividerPlacer)
public:
    TemplateRef endCap;                        // first and last column of every row
    TemplateRef center;                        // every other column
    bool randomizeTemplates = false;           // kept with the level; no operation reads it
    std::vector<Ref<GameObject>> gridObjects;  // pieces of the last generation, row by row
    int32_t columns = 1;                       // pieces per row, along local z
    int32_t rows = 1;                          // rows, along local x
    float xSpacing = 1.0f;
    float zSpacing = 1.0f;
    bool makeOnAwake = false;  // kept with the level; dividers never regenerate at creation

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;

    // Replaces everything under the placer. Refused, with nothing changed, when a template the
    // rows need is missing.
    bool UpdateGrid(std::string& error);
};

}  // namespace lr
