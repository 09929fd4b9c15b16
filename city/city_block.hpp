#pragma once
// One block of the city: a rows x columns grid of tiles with a road ring, a sidewalk edge ring and
// sidewalk or, in a pit block, a pit inside.
#include <string>
#include <vector>

#include "city/grid_shape.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;

class CityBlock final : public Component, public GridShape {
    LR_COMPONENT(CityBlock)
public:
    // Its grid's cells are tiles.
    TemplateRef tileTemplate;  // must carry a SidewalkPiece
    bool isPit = false;
    Ref<GameObject> pit;  // a child that generation keeps; shown only in a pit block

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;
    // A block set to make itself does so every time it is created, so its construction pieces
    // differ from play to play.
    void Awake() override;

    // Whether a block of that many tiles can be built from this one's tile template and pit.
    bool CanGenerate(int32_t tileRows, int32_t tileColumns, std::string& error) const;
    // Objects a block of that many tiles holds once generated: itself, its pit and the tiles.
    size_t GeneratedSize(int32_t tileRows, int32_t tileColumns) const;
    // Replaces every tile (the pit object stays). Refused, with nothing changed, when it cannot run.
    bool UpdateBlock(std::string& error);
    // Puts each tile and each tile's direct children on the named layer.
    bool UpdateLayer(const std::string& newLayer, std::string& error);
};

}  // namespace lr
