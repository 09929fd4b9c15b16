#pragma once
// Internal to platform/nav: the baked navigation mesh together with its carving cache. Box
// obstacles are carved tile by tile: adding or removing one rebuilds the polygons of the tiles it
// touches, from the height layers kept since the bake.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/nav_types.hpp"

class dtNavMesh;

namespace lr {

class NavTileMesh {
public:
    NavTileMesh();
    ~NavTileMesh();
    NavTileMesh(const NavTileMesh&) = delete;
    NavTileMesh& operator=(const NavTileMesh&) = delete;

    // Bakes the mesh; false with a reason when nothing walkable came out.
    bool Build(const NavBakeSettings& settings, const std::vector<NavInputBox>& walkable,
               const std::vector<NavInputBox>& blockers, std::string& error);
    // Drops the mesh and every hole.
    void Clear();
    dtNavMesh* mesh() const;
    const NavBakeSettings& settings() const { return settings_; }

    // Queues a box hole (centre, half extents, turn about the vertical axis); 0 when the cache holds
    // no more obstacles.
    uint32_t AddBox(const Vec3& center, const Vec3& halfExtents, float yawRadians);
    void Remove(uint32_t obstacle);
    // Carves every queued change; true when any tile was rebuilt (polygon references changed).
    bool Flush();
    // Obstacles the cache can hold at once.
    static constexpr int kMaxObstacles = 2048;

    int TileCount() const;
    int PolygonCount() const;

private:
    struct Parts;
    bool SubmitRoom();

    std::unique_ptr<Parts> parts_;
    NavBakeSettings settings_;
    int queued_ = 0;
    bool dirty_ = false;
};

}  // namespace lr
