/*
 * Shows one of a tile's child looks, chosen by the part's enum value, and turns the tile by the
 * angles stored under rotationIdx.
 */
#include "city/sidewalk_piece.hpp"

#include "platform/core/game_object.hpp"

namespace lr {

void SidewalkPiece::VisitFields(FieldVisitor& v) {
    Visit(v, "part", part);
    Visit(v, "rotationIdx", rotationIdx, InRange(0, kRotationCount - 1));
    Visit(v, "visuals", visuals);
    Visit(v, "pieceRotations", pieceRotations);
}

bool SidewalkPiece::ChangeVisual(std::string& error) {
    const bool turns = part != SideWalkPart::Center;
    // The bound is the list's actual size: with two angles loaded, index 2 is refused although the
    // range in VisitFields admits it.
    if (turns && (rotationIdx < 0 || static_cast<size_t>(rotationIdx) >= pieceRotations.size())) {
        error = "tile '" + gameObject().name + "' has no piece rotation " + std::to_string(rotationIdx);
        return false;
    }
    const auto shown = static_cast<size_t>(part);
    for (size_t i = 0; i < visuals.size(); ++i) {
        if (GameObject* look = visuals[i].Get()) {
            look->SetActive(i == shown);
        }
    }
    if (turns) {
        transform().SetLocalRotation(Quat::Euler(pieceRotations[static_cast<size_t>(rotationIdx)]));
    }
    return true;
}

}  // namespace lr
