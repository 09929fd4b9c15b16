#pragma once
// Internal to platform/nav: voxelises the level's boxes tile by tile into the height layers the
// carving cache keeps, from which it rebuilds a tile's polygons whenever an obstacle changes.
#include <string>
#include <vector>

#include "platform/nav/nav_types.hpp"

struct dtTileCacheCompressor;

namespace lr {

// The tile grid over the walkable ground.
struct NavLayerGrid {
    float origin[3] = {0.0f, 0.0f, 0.0f};  // lower corner of tile (0, 0)
    float tileWorldSize = 0.0f;            // metres along a tile's side
    int tilesX = 0;
    int tilesZ = 0;
};

// One compressed layer of one tile, allocated with dtAlloc; whoever holds it frees it (the carving
// cache, once the layer has been added to it).
struct NavLayerData {
    unsigned char* data = nullptr;
    int size = 0;
};

// Bakes every tile. On success the layers belong to the caller; on failure none are left and the
// reason is in error.
bool BakeNavLayers(const NavBakeSettings& settings, const std::vector<NavInputBox>& walkable,
                   const std::vector<NavInputBox>& blockers, dtTileCacheCompressor& compressor,
                   NavLayerGrid& grid, std::vector<NavLayerData>& layers, std::string& error);

// Frees layers still held (after a failure further on).
void FreeNavLayers(std::vector<NavLayerData>& layers);

}  // namespace lr
