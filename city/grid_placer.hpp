#pragma once
// Lays out instances of one or more templates at every cell of a rows x columns grid under itself
// (the level's start positions, grids of props).
#include <limits>
#include <string>
#include <vector>

#include "city/grid_shape.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;

class GridPlacer final : public Component, public GridShape {
    LR_COMPONENT(GridPlacer)
public:
    // A grid that makes itself at creation does so before any other component of the loading
    // scene is created, so whoever reads gridObjects at creation (the match manager's start
    // positions) always sees the new objects.
    static constexpr int kMakeOnAwakePriority = std::numeric_limits<int>::min();

    std::vector<TemplateRef> templates;  // entry 0 alone unless randomizeTemplates
    bool randomizeTemplates = false;
    std::string layerName = "Walkable";

    bool WantsSteps() const override { return false; }
    int CreationPriority() const override { return makeOnAwake ? kMakeOnAwakePriority : 0; }
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    // Replaces everything under the placer. Refused, with nothing changed, without a template for
    // the cells.
    bool UpdateGrid(std::string& error);
    // Puts every child of the placer and the children's children on the layer `layerName`.
    bool UpdateLayer(std::string& error);
};

}  // namespace lr
