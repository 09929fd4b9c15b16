#include "city/tile_rules.hpp"

#include "platform/core/random.hpp"

namespace lr {

namespace {
constexpr float kConstructionChance = 0.2f;
}  // namespace

TileChoice ChooseTile(int32_t r, int32_t c, int32_t rows, int32_t columns, bool isPit, Random& random) {
    // The outer ring is road; the ring inside it is the sidewalk's edge; the ring inside that one
    // borders a pit.
    const bool edgeRow = r == 0 || r == rows - 1;
    const bool edgeCol = c == 0 || c == columns - 1;
    const bool roadRow = r == 1 || r == rows - 2;
    const bool roadCol = c == 1 || c == columns - 2;
    const bool innerRow = r == 2 || r == rows - 3;
    const bool innerCol = c == 2 || c == columns - 3;

    if (roadRow && roadCol) {
        if (r == 1) {
            return {SideWalkPart::Corner, c == 1 ? 0 : 2};
        }
        return {SideWalkPart::Corner, c == 1 ? 3 : 1};
    }
    if ((roadRow || roadCol) && !edgeRow && !edgeCol) {
        if (roadCol) {
            return {SideWalkPart::Edge, c == 1 ? 0 : 1};
        }
        return {SideWalkPart::Edge, r == 1 ? 2 : 3};
    }
    if (edgeRow && edgeCol) {
        return {SideWalkPart::Bare, 0};
    }
    if (edgeRow) {
        return roadCol ? TileChoice{SideWalkPart::Crossing, 2}
                       : TileChoice{SideWalkPart::Road, r == 0 ? 1 : 0};
    }
    if (edgeCol) {
        return roadRow ? TileChoice{SideWalkPart::Crossing, 0}
                       : TileChoice{SideWalkPart::Road, c == 0 ? 2 : 3};
    }
    if (!isPit) {
        return {SideWalkPart::Center, 0};
    }
    if (innerRow && innerCol) {
        return {SideWalkPart::Center, 0};
    }
    if (innerRow || innerCol) {
        // The pit's ring faces inwards: the opposite turns of the edge ring on the same side.
        const int32_t rotation = innerRow ? (r == 2 ? 3 : 2) : (c == 2 ? 1 : 0);
        const SideWalkPart part =
            random.Value() < kConstructionChance ? SideWalkPart::Construction : SideWalkPart::Edge;
        return {part, rotation};
    }
    return {SideWalkPart::Pit, 0};
}

}  // namespace lr
