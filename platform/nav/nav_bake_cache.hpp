#pragma once
// Internal to platform/nav: the baked height layers of a level, kept by what they were baked from.
// Voxelising the level is the whole cost of a bake (the polygons are made from the layers at every
// load anyway), and a level's static geometry rarely changes between loads: a reset of the level
// or the next run of the game bakes the same boxes with the same settings again.
//
// Use: Layers() hands out the layers for a bake's inputs. It looks in memory first (the last few
// bakes of this context, so reloading a level costs no bake), then in the folder, if one is set
// (one file per bake, so the next process starts without baking), and bakes only when neither has
// them. A file is taken only when it is whole and was written by this very build of the engine and
// of Recast and Detour: a different build could bake different layers, and the same level must
// give the same mesh in every run. A file that fails any check is baked over. The folder is a cache:
// deleting it costs one bake.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/nav_layer_bake.hpp"

namespace lr {

class NavBakeCache {
public:
    // Where bakes are kept between runs; empty (the default) keeps them in memory only.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    const std::string& folder() const { return folder_; }

    // The layers baked from these inputs, as fresh dtAlloc copies the caller owns. False with the
    // bake's reason when the inputs do not bake.
    bool Layers(const NavBakeSettings& settings, const std::vector<NavInputBox>& walkable,
                const std::vector<NavInputBox>& blockers, dtTileCacheCompressor& compressor,
                NavLayerGrid& grid, std::vector<NavLayerData>& layers, std::string& error);

    // The tiles the standing props carve into a level's fresh mesh at load. They are built from the
    // layers and the props' boxes alone, and a level loads with the same props standing every
    // time, so they are kept too: by the layers' inputs and every box queued at load, in memory and
    // in files ("carve-" ones beside the bakes), with the same checks.
    struct CarvedTile {
        int32_t layer = 0;                 // the carving cache's tile index
        std::vector<unsigned char> areas;  // the layer's walkable areas once the holes are cut
        std::vector<unsigned char> data;   // the mesh tile as built; empty when nothing was left
    };
    struct CarveEntry {
        std::vector<unsigned char> key;
        std::vector<CarvedTile> tiles;
    };
    // The kept tiles for a key (see NavCarveKey); files are read only when useFiles.
    bool CarvedTiles(const std::vector<unsigned char>& key, bool useFiles, std::vector<CarvedTile>& tiles);
    void KeepCarvedTiles(std::vector<unsigned char> key, bool useFiles, std::vector<CarvedTile> tiles);

    // Where the layers of each call came from, for tests and tools.
    struct Stats {
        int fromMemory = 0;
        int fromFile = 0;
        int baked = 0;
        int filesRefused = 0;  // files found for the inputs but not taken (damaged, other build)
        int carvesFromMemory = 0;
        int carvesFromFile = 0;
        int carveFilesRefused = 0;
    };
    const Stats& stats() const { return stats_; }

    // Bakes kept in memory; the oldest goes first.
    static constexpr size_t kKeptInMemory = 2;
    // Files kept in the folder; the least recently written go first.
    static constexpr size_t kKeptFiles = 8;
    // Carvings kept in memory and in files (a level's load carves in batches of 64 props, each
    // kept by itself).
    static constexpr size_t kKeptCarves = 24;

    struct Entry {
        std::vector<unsigned char> key;  // everything the layers are made from, byte for byte
        NavLayerGrid grid;
        std::vector<std::vector<unsigned char>> layers;
    };

private:
    bool ReadFile(const std::vector<unsigned char>& key, Entry& entry);
    void WriteFile(const Entry& entry);

    std::string folder_;
    std::vector<Entry> memory_;       // newest last
    std::vector<CarveEntry> carves_;  // newest last
    Stats stats_;
};

// The bytes tiles carved at load depend on: the bake's key, the builds of the tile builder, and
// every box queued at load (centre, half extents, yaw, in order). buildKnown as for NavBakeKey.
std::vector<unsigned char> NavCarveKey(const std::vector<unsigned char>& bakeKey,
                                       const std::vector<float>& boxes, bool* buildKnown = nullptr);
// The carved tiles as a cache file, and back; decoding checks sizes, counts, every mesh tile's
// header against its size, and a checksum, and is false for any fault.
std::vector<unsigned char> EncodeNavCarve(const NavBakeCache::CarveEntry& entry);
bool DecodeNavCarve(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& key,
                    NavBakeCache::CarveEntry& entry);

// The bytes a bake's result depends on: the bake code's format, the builds of the engine and of
// Recast and Detour, the sanitised settings and every box. buildKnown tells whether the builds could
// be told; without them no file may be used.
std::vector<unsigned char> NavBakeKey(const NavBakeSettings& settings,
                                      const std::vector<NavInputBox>& walkable,
                                      const std::vector<NavInputBox>& blockers, bool* buildKnown = nullptr);

// The cache file's name for a key: a hash of it, so different inputs never share a file.
std::string NavBakeFileName(const std::vector<unsigned char>& key);

// The layers of an entry as a cache file, and back. Decoding checks everything a damaged or foreign
// file could get wrong (sizes, counts, every layer's header against its size and the grid, a
// checksum over the whole) and is false for any fault.
std::vector<unsigned char> EncodeNavBake(const NavBakeCache::Entry& entry);
bool DecodeNavBake(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& key,
                   NavBakeCache::Entry& entry);

}  // namespace lr
