#pragma once
// The ground piece a city tile shows. The value is also the index of the piece's look in the
// tile's visuals.
#include <cstdint>

#include "platform/core/fields.hpp"

namespace lr {

enum class SideWalkPart : int32_t {
    Center = 0,        // sidewalk inside the edge ring
    Edge = 1,          // the sidewalk's edge ring, and the ring around a pit
    Corner = 2,        // corners of the edge ring
    Road = 3,          // the block's outer ring
    Crossing = 4,      // outer-ring tiles in line with the edge ring's sides
    Bare = 5,          // corners of the outer ring
    Construction = 6,  // some of the ring tiles around a pit
    Pit = 7,           // inside the ring around a pit
};

LR_ENUM_NAMES(SideWalkPart, "Center", "Edge", "Corner", "Road", "Crossing", "Bare", "Construction", "Pit");
}  // namespace lr
