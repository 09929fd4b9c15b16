#pragma once
// Lays out rows x columns city blocks edge to edge, each with the same tile count and spacing.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;

class CityPlanner final : public Component {
    LR_COMPONENT(CityPlanner)
public:
    TemplateRef blockTemplate;                 // must carry a CityBlock
    std::vector<Ref<GameObject>> gridObjects;  // blocks of the last generation, row by row
    int32_t columns = 1;                       // blocks along local z
    int32_t rows = 1;                          // blocks along local x
    int32_t blockRows = 1;                     // tile rows of every block
    int32_t blockCols = 1;                     // tile columns of every block
    float blockSpacingX = 1.0f;                // tile spacing, and the unit of the block pitch
    float blockSpacingZ = 1.0f;
    bool makeOnAwake = false;  // kept with the level; the planner never regenerates at creation
    std::string layerName;

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;

    // Rebuilds every block. Refused, with nothing changed, when the block template cannot be built
    // or the city would hold more objects than a level may. A block's pit flag is the author's:
    // each new block takes the flag of the old block at its row and column.
    bool UpdateCity(std::string& error);
    // The pit blocks of the last generation that UpdateCity cannot carry over (their row or column
    // is outside the grid as it now stands), one line each.
    std::vector<std::string> PitsOutsideTheGrid() const;
    // Puts the blocks, their tiles and the tiles' children on the layer `layerName`.
    bool UpdateLayer(std::string& error);
};

}  // namespace lr
