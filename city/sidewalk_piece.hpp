#pragma once
// A city tile: shows the look of its ground piece and applies the piece's turn.
#include <string>
#include <vector>

#include "city/side_walk_part.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;

class SidewalkPiece final : public Component {
    LR_COMPONENT(SidewalkPiece)
public:
    // Turns a tile can take; the block's rules use indices 0 to 3.
    static constexpr size_t kRotationCount = 4;

    SideWalkPart part = SideWalkPart::Center;
    int32_t rotationIdx = 0;
    std::vector<Ref<GameObject>> visuals;  // one child look per SideWalkPart value, in enum order
    std::vector<Vec3> pieceRotations;      // local Euler angles in degrees, by rotationIdx

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;

    // Shows exactly the look of `part`; a piece other than Center takes its turn (a Center tile
    // keeps the rotation it has). A turn index outside pieceRotations is refused before anything
    // changes.
    bool ChangeVisual(std::string& error);
};

}  // namespace lr
