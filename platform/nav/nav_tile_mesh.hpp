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

class NavBakeCache;

class NavTileMesh {
public:
    NavTileMesh();
    ~NavTileMesh();
    NavTileMesh(const NavTileMesh&) = delete;
    NavTileMesh& operator=(const NavTileMesh&) = delete;

    // When the polygons of the baked tiles are made: at once, or by FinishBuild once the holes of
    // the obstacles standing at load are queued (each carved tile is then built once, not twice).
    enum class Polygons { Now, AfterCarving };

    // Bakes the mesh; false with a reason when nothing walkable came out. With a cache, the height
    // layers come from it when it holds the bake of these inputs.
    bool Build(const NavBakeSettings& settings, const std::vector<NavInputBox>& walkable,
               const std::vector<NavInputBox>& blockers, std::string& error,
               Polygons polygons = Polygons::Now, NavBakeCache* cache = nullptr);
    // After a Polygons::AfterCarving bake: carves the queued holes and makes the remaining polygons.
    // True when every baked layer has polygons, so the mesh is the one the bare bake gives, carved.
    // False when a tile failed or a layer has none (it may have had some before its holes): then
    // bake with Polygons::Now and carve after, which settles it as before.
    bool FinishBuild();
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

    // Tile builds since the bake: made from their layer, or put back as they were because the
    // change left the layer's walkable areas as they were.
    struct CarveCounts {
        int built = 0;
        int reused = 0;
        int kept = 0;  // carved at load from the tiles an earlier load of the same level kept
    };
    CarveCounts carveCounts() const;
    // Off: every queued tile is built from its layer again (to compare against).
    bool reuseUnchangedTiles = true;

private:
    struct Parts;
    // Applies the queued batch first when the next change might not fit in it.
    bool SubmitRoom();
    // Carves the queued changes; true when there were any.
    bool ApplyQueued();
    // Builds every baked layer that has no polygons in the mesh yet; empty counts the layers that
    // still have none after.
    bool BuildMissingTiles(int& empty);

    std::unique_ptr<Parts> parts_;
    NavBakeSettings settings_;
    int tilesX_ = 0;
    int tilesZ_ = 0;
    int queued_ = 0;
    bool dirty_ = false;
};

}  // namespace lr
