#pragma once
// Plain records of the navigation layer: bake settings authored with the level, the boxes a bake is
// made from, and the status of an agent's path.
#include <cstdint>

#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

// How far an agent's path reaches: to the destination, to the reachable point nearest it, or nowhere.
enum class NavPathStatus { PathComplete, PathPartial, PathInvalid };
LR_ENUM_NAMES(NavPathStatus, "PathComplete", "PathPartial", "PathInvalid");

// Walkable ground has area index 0; an area mask selects areas by bit, so mask 1 is walkable ground.
inline constexpr int kNavWalkableArea = 0;
inline constexpr int kNavWalkableMask = 1 << kNavWalkableArea;
inline constexpr int kNavAllAreas = -1;

// A world-space box of level geometry: centre, half extents along its own axes, rotation.
struct NavInputBox {
    Vec3 center;
    Vec3 halfExtents;
    Quat rotation;
};

// Voxel bake of the navigation mesh. Lengths in metres, the slope in degrees.
struct NavBakeSettings {
    float agentRadius = 0.5f;  // ground is shrunk by this much away from walls
    float agentHeight = 2.0f;  // clearance an agent needs above the ground
    float agentClimb = 0.4f;   // step height an agent walks up
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;       // voxel width; about a third of the radius keeps corners tight
    float cellHeight = 0.1f;     // voxel height
    int32_t tileSize = 48;       // voxels along a tile's side; carving rebuilds whole tiles
    float minRegionArea = 2.0f;  // square metres: smaller islands are dropped

    void VisitFields(FieldVisitor& v);
    // The settings with every value brought into the range the bake accepts.
    NavBakeSettings Sanitized() const;
};

}  // namespace lr
