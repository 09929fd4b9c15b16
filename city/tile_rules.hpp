#pragma once
// Which piece a tile of a block shows, and how it is turned, from its place in the block.
#include <cstdint>

#include "city/side_walk_part.hpp"

namespace lr {

class Random;

struct TileChoice {
    SideWalkPart part = SideWalkPart::Center;
    int32_t rotationIdx = 0;
    friend bool operator==(const TileChoice&, const TileChoice&) = default;
};

// Tile (r, c) of a rows x columns block. The ring around a pit draws one random number per tile
// (a Construction piece with chance 0.2); no other tile draws.
TileChoice ChooseTile(int32_t r, int32_t c, int32_t rows, int32_t columns, bool isPit, Random& random);

}  // namespace lr
