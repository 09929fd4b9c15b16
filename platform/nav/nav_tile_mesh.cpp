#include "platform/nav/nav_tile_mesh.hpp"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/nav/nav_bake_cache.hpp"
#include "platform/nav/nav_layer_bake.hpp"
#include "platform/nav/nav_tile_data.hpp"

namespace lr {

namespace {

// Told of each layer the carving cache rebuilds a tile from.
struct LayerWatcher {
    // The layer of the cache's tile `ref` with the obstacles touching it marked; true stops the
    // rebuild there (its outcome is already known).
    virtual bool Marked(dtCompressedTileRef ref, const dtTileCacheLayer& layer) = 0;

protected:
    ~LayerWatcher() = default;
};

// The layers are small and rebuilt rarely: they are stored as they are.
struct PassThroughCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) {
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        }
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) {
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        }
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// The carving cache's working memory for rebuilding a tile: one buffer handed out front to back and
// reset before each tile (the cache frees everything of a tile before the next begins). A tile that
// needs more than the buffer holds gets the rest from the heap, and the buffer grows to fit it at
// the next reset, so once the largest tile has been rebuilt a carve allocates nothing.
class ScratchAlloc final : public dtTileCacheAlloc {
public:
    ScratchAlloc() : buffer_(kFirstCapacity) {}
    void reset() override {
        if (high_ > buffer_.size()) {
            buffer_.assign(high_ + high_ / 4, 0);
        }
        top_ = 0;
        high_ = 0;
    }
    void* alloc(const size_t size) override {
        const size_t rounded = (size + kAlign - 1) & ~(kAlign - 1);
        high_ += rounded;
        if (top_ + rounded <= buffer_.size()) {
            void* p = buffer_.data() + top_;
            top_ += rounded;
            return p;
        }
        return dtAlloc(rounded, DT_ALLOC_TEMP);
    }
    void free(void* ptr) override {
        const auto* p = static_cast<const unsigned char*>(ptr);
        if (ptr != nullptr && (p < buffer_.data() || p >= buffer_.data() + buffer_.size())) {
            dtFree(ptr);
        }
    }

private:
    static constexpr size_t kAlign = 16;
    static constexpr size_t kFirstCapacity = 256 * 1024;
    std::vector<unsigned char> buffer_;
    size_t top_ = 0;
    size_t high_ = 0;  // what this tile asked for in all, in or beyond the buffer
};

// Every polygon the cache builds is walkable ground: area 0, selected by mask bit 1.
struct WalkableAreaProcess final : dtTileCacheMeshProcess {
    LayerWatcher* watcher = nullptr;

    bool marked(dtCompressedTileRef ref, const dtTileCacheLayer& layer) override {
        return watcher != nullptr && watcher->Marked(ref, layer);
    }
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) {
                polyAreas[i] = static_cast<unsigned char>(kNavWalkableArea);
            }
            polyFlags[i] = static_cast<unsigned short>(1u << polyAreas[i]);
        }
    }
};

// The cache queues at most 64 obstacle changes between updates and 64 tile rebuilds per batch (more
// are dropped unbuilt); a change touches up to DT_MAX_TOUCHED_TILES tiles. A batch is applied
// before either could overflow.
constexpr int kMaxRequestsPerBatch = 64;
constexpr int kMaxTilesPerBatch = 64;
// Bound on update calls per flush; each call rebuilds one tile.
constexpr int kMaxUpdatesPerFlush = 1 << 16;

// A slot of mesh data for each layer (the mesh holds one tile a layer at most) and one more (a
// rebuilt or kept tile's data is made before the old is freed). A layer's polygons, and so its
// tile's data, grow with its cells: 48-voxel tiles come out at 0.5 to 5 KB, about 2 bytes a cell
// at most over many matches; a slot holds 8 bytes for every cell of the largest layer. A tile
// beyond that takes its block from Detour's pool, as any other.
constexpr size_t kTileDataBytesPerCell = 8;

void ReserveTileData(const dtTileCache& cache, TileDataSlots& slots) {
    size_t cells = 0;
    for (int i = 0; i < cache.getTileCount(); ++i) {
        if (const dtTileCacheLayerHeader* h = cache.getTile(i)->header) {
            cells = std::max(cells, static_cast<size_t>(h->width) * static_cast<size_t>(h->height));
        }
    }
    // Without room (out of memory) every tile's data comes from the pool.
    slots.Reserve(static_cast<size_t>(cache.getTileCount()) + 1, cells * kTileDataBytesPerCell);
}

// A copy of a mesh tile's data as the builder made it, before the mesh linked it to its
// neighbours: adding a tile only writes its links and each polygon's first link. Empty on failure.
unsigned char* CopyAsBuilt(const dtMeshTile& tile) {
    const dtMeshHeader& h = *tile.header;
    const size_t headerSize = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtMeshHeader))));
    const size_t vertsSize = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.vertCount));
    const size_t polysSize = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount));
    const size_t linksSize = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount));
    const size_t size = static_cast<size_t>(tile.dataSize);
    if (headerSize + vertsSize + polysSize + linksSize > size) {
        return nullptr;
    }
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, tile.data, size);
    auto* polys = reinterpret_cast<dtPoly*>(copy + headerSize + vertsSize);
    for (int i = 0; i < h.polyCount; ++i) {
        polys[i].firstLink = 0;
    }
    std::memset(copy + headerSize + vertsSize + polysSize, 0, linksSize);
    return copy;
}

}  // namespace

struct NavTileMesh::Parts final : LayerWatcher {
    TileDataSlots tileData;  // the data of the mesh's tiles (the mesh is freed first, in ~Parts)
    PassThroughCompressor compressor;
    WalkableAreaProcess process;
    ScratchAlloc alloc;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    // Tiles the queued changes rebuild when the batch is applied.
    std::array<dtCompressedTileRef, kMaxTilesPerBatch> batchTiles{};
    int batchTileCount = 0;
    // The polygons are not made yet: the first flush makes them, after carving the holes queued
    // since the bake, so a tile carved at load is built once.
    bool polygonsPending = false;

    // What each baked layer's polygons were last built from: its walkable areas once the obstacles
    // touching it were cut out. The rest of a build's input (heights, connections, settings) is
    // fixed since the bake, so a rebuild from the same areas gives the very same tile. A hole whose
    // box only grazes a tile's bounds, or lies inside another hole there, leaves the areas as
    // they were; such a tile is put back as it is instead of being built again.
    struct LayerRecord {
        std::vector<unsigned char> areas;
        bool hasTile = false;  // the build gave polygons (else the mesh has no tile there)
        bool known = false;
    };
    std::vector<LayerRecord> records;  // by the carving cache's tile index
    bool mayReuse = false;             // while applying queued changes (the bake builds every tile itself)
    int building = -1;                 // the layer being built now, and the areas it is built from
    std::vector<unsigned char> buildingAreas;
    int reusing = -1;  // the layer whose tile is to be put back as it is
    NavTileMesh::CarveCounts counts;

    // Tiles carved at load by an earlier load of the same level with the same props, and those
    // carved at this load to keep for the next (see NavBakeCache::CarvedTile).
    NavBakeCache* bakeCache = nullptr;
    std::vector<unsigned char> bakeKey;
    bool bakeKeyKnown = false;
    std::vector<float> loadBoxes;  // every box queued before the polygons were made
    std::vector<NavBakeCache::CarvedTile> kept;
    std::vector<NavBakeCache::CarvedTile> carvedNow;
    bool recordCarves = false;
    const NavBakeCache::CarvedTile* keptHit = nullptr;

    void IndexLayers() {
        records.assign(static_cast<size_t>(cache->getTileCount()), LayerRecord{});
        process.watcher = this;
    }

    // The cache has marked the obstacles on the layer's areas, as for every build: a tile whose
    // areas are known is put back instead of built.
    bool Marked(dtCompressedTileRef ref, const dtTileCacheLayer& layer) override {
        const int index = static_cast<int>(cache->decodeTileIdTile(ref));
        if (index < 0 || index >= static_cast<int>(records.size())) {
            return false;
        }
        const dtTileCacheLayerHeader& h = *layer.header;
        const size_t grid = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
        const auto same = [&](const std::vector<unsigned char>& areas) {
            return areas.size() == grid && std::memcmp(areas.data(), layer.areas, grid) == 0;
        };
        for (const NavBakeCache::CarvedTile& t : kept) {
            if (t.layer == index && same(t.areas)) {
                keptHit = &t;
                return true;
            }
        }
        const LayerRecord& record = records[static_cast<size_t>(index)];
        if (mayReuse && record.known && same(record.areas) &&
            record.hasTile == (mesh->getTileRefAt(h.tx, h.ty, h.tlayer) != 0)) {
            reusing = index;
            return true;
        }
        buildingAreas.assign(layer.areas, layer.areas + grid);
        building = index;
        return false;
    }

    // Settles one tile build of the cache (or its skip): records what the tile came from, or puts
    // a tile whose areas did not change back in the mesh, as the build would have.
    void Built(dtStatus status) {
        if (keptHit != nullptr) {
            PutKept(*keptHit);
            keptHit = nullptr;
        }
        if (reusing >= 0) {
            LayerRecord& record = records[static_cast<size_t>(reusing)];
            const dtTileCacheLayerHeader& h = *cache->getTile(reusing)->header;
            const dtTileRef old = mesh->getTileRefAt(h.tx, h.ty, h.tlayer);
            const dtMeshTile* tile = old != 0 ? mesh->getTileByRef(old) : nullptr;
            const int size = tile != nullptr ? tile->dataSize : 0;
            unsigned char* copy = tile != nullptr ? CopyAsBuilt(*tile) : nullptr;
            if (tile != nullptr && copy == nullptr) {
                // No room for the copy: the tile stays as it is, as after a failed build.
                record.known = false;
            } else {
                mesh->removeTile(old, nullptr, nullptr);
                if (copy != nullptr &&
                    dtStatusFailed(mesh->addTile(copy, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                    dtFree(copy);
                    record.known = false;
                }
                ++counts.reused;
            }
            reusing = -1;
        }
        if (building >= 0) {
            LayerRecord& record = records[static_cast<size_t>(building)];
            record.known = dtStatusSucceed(status);
            if (record.known) {
                record.areas.swap(buildingAreas);
                const dtTileCacheLayerHeader& h = *cache->getTile(building)->header;
                record.hasTile = mesh->getTileRefAt(h.tx, h.ty, h.tlayer) != 0;
            }
            ++counts.built;
            if (recordCarves && record.known) {
                NavBakeCache::CarvedTile t;
                t.layer = building;
                t.areas = record.areas;
                if (record.hasTile) {
                    const dtCompressedTile* ct = cache->getTile(building);
                    const dtMeshTile* tile = mesh->getTileByRef(
                        mesh->getTileRefAt(ct->header->tx, ct->header->ty, ct->header->tlayer));
                    unsigned char* copy = CopyAsBuilt(*tile);
                    if (copy == nullptr) {
                        recordCarves = false;  // nothing whole to keep
                    } else {
                        t.data.assign(copy, copy + tile->dataSize);
                        dtFree(copy);
                    }
                }
                carvedNow.push_back(std::move(t));
            }
            building = -1;
        }
    }

    // Puts a kept tile in the mesh, as building its layer from the same areas would.
    void PutKept(const NavBakeCache::CarvedTile& t) {
        LayerRecord& record = records[static_cast<size_t>(t.layer)];
        const dtTileCacheLayerHeader& h = *cache->getTile(t.layer)->header;
        unsigned char* copy = nullptr;
        if (!t.data.empty()) {
            copy = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
            if (copy == nullptr) {
                record.known = false;  // the tile stays as it is, as after a failed build
                return;
            }
            std::memcpy(copy, t.data.data(), t.data.size());
        }
        mesh->removeTile(mesh->getTileRefAt(h.tx, h.ty, h.tlayer), nullptr, nullptr);
        record.known = true;
        record.hasTile = copy != nullptr;
        if (copy != nullptr && dtStatusFailed(mesh->addTile(copy, static_cast<int>(t.data.size()),
                                                            DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            record.known = false;
        }
        record.areas = t.areas;
        ++counts.kept;
        if (recordCarves) {
            carvedNow.push_back(t);
        }
    }

    // Takes the kept tiles that fit this bake's layers: the right grid, a mesh tile for its place.
    void TakeKept(std::vector<NavBakeCache::CarvedTile> tiles) {
        kept.clear();
        for (NavBakeCache::CarvedTile& t : tiles) {
            if (t.layer >= cache->getTileCount()) {
                continue;
            }
            const dtTileCacheLayerHeader* h = cache->getTile(t.layer)->header;
            if (h == nullptr || t.areas.size() != static_cast<size_t>(h->width) * h->height) {
                continue;
            }
            if (!t.data.empty()) {
                dtMeshHeader m;
                std::memcpy(&m, t.data.data(), sizeof m);
                if (m.x != h->tx || m.y != h->ty || m.layer != h->tlayer) {
                    continue;
                }
            }
            kept.push_back(std::move(t));
        }
    }

    // Counts the tiles a queued change of the obstacle rebuilds.
    void CountTiles(const dtTileCacheObstacle& ob, bool added) {
        dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES];
        int n = 0;
        if (added) {
            // Found the way the cache finds them when it takes the obstacle in.
            float bmin[3];
            float bmax[3];
            cache->getObstacleBounds(&ob, bmin, bmax);
            cache->queryTiles(bmin, bmax, touched, &n, DT_MAX_TOUCHED_TILES);
        } else {
            n = std::min<int>(ob.ntouched, DT_MAX_TOUCHED_TILES);
            std::copy(ob.touched, ob.touched + n, touched);
        }
        for (int i = 0; i < n; ++i) {
            const auto end = batchTiles.begin() + batchTileCount;
            if (std::find(batchTiles.begin(), end, touched[i]) == end && batchTileCount < kMaxTilesPerBatch) {
                batchTiles[static_cast<size_t>(batchTileCount++)] = touched[i];
            }
        }
    }

    ~Parts() {
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
    }
};

NavTileMesh::NavTileMesh() = default;
NavTileMesh::~NavTileMesh() = default;

void NavTileMesh::Clear() {
    parts_.reset();
    queued_ = 0;
    dirty_ = false;
}

dtNavMesh* NavTileMesh::mesh() const {
    return parts_ ? parts_->mesh : nullptr;
}

bool NavTileMesh::Build(const NavBakeSettings& settings, const std::vector<NavInputBox>& walkable,
                        const std::vector<NavInputBox>& blockers, std::string& error, Polygons polygons,
                        NavBakeCache* cache) {
    Clear();
    settings_ = settings.Sanitized();
    auto parts = std::make_unique<Parts>();

    NavLayerGrid grid;
    std::vector<NavLayerData> layers;
    const bool baked =
        cache != nullptr
            ? cache->Layers(settings_, walkable, blockers, parts->compressor, grid, layers, error)
            : BakeNavLayers(settings_, walkable, blockers, parts->compressor, grid, layers, error);
    if (!baked) {
        return false;
    }
    if (layers.empty()) {
        error = "no walkable ground left after the bake";
        return false;
    }
    const int maxTiles = static_cast<int>(dtNextPow2(static_cast<unsigned int>(layers.size())));
    const int tileBits = static_cast<int>(dtIlog2(static_cast<unsigned int>(maxTiles)));
    // Polygon references have 22 bits for tile and polygon indices.
    if (tileBits > 14) {
        FreeNavLayers(layers);
        error = "the level needs too many tiles; raise the cell or tile size";
        return false;
    }
    const int polyBits = std::min(22 - tileBits, 16);

    dtTileCacheParams tcp{};
    std::copy(grid.origin, grid.origin + 3, tcp.orig);
    tcp.cs = settings_.cellSize;
    tcp.ch = settings_.cellHeight;
    tcp.width = settings_.tileSize;
    tcp.height = settings_.tileSize;
    tcp.walkableHeight = settings_.agentHeight;
    tcp.walkableRadius = settings_.agentRadius;
    tcp.walkableClimb = settings_.agentClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = maxTiles;
    tcp.maxObstacles = kMaxObstacles;

    UseDetourBlockPool();
    parts->cache = dtAllocTileCache();
    parts->mesh = dtAllocNavMesh();
    if (parts->cache == nullptr || parts->mesh == nullptr ||
        dtStatusFailed(parts->cache->init(&tcp, &parts->alloc, &parts->compressor, &parts->process))) {
        FreeNavLayers(layers);
        error = "could not set up the carving cache";
        return false;
    }
    dtNavMeshParams np{};
    std::copy(grid.origin, grid.origin + 3, np.orig);
    np.tileWidth = grid.tileWorldSize;
    np.tileHeight = grid.tileWorldSize;
    np.maxTiles = maxTiles;
    np.maxPolys = 1 << polyBits;
    if (dtStatusFailed(parts->mesh->init(&np))) {
        FreeNavLayers(layers);
        error = "could not set up the navigation mesh";
        return false;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        if (dtStatusFailed(parts->cache->addTile(layers[i].data, layers[i].size, DT_COMPRESSEDTILE_FREE_DATA,
                                                 nullptr))) {
            // The cache took the layers before this one; the rest are still ours.
            for (size_t j = i; j < layers.size(); ++j) {
                dtFree(layers[j].data);
            }
            error = "could not store the baked layers";
            return false;
        }
    }
    layers.clear();
    parts->IndexLayers();
    ReserveTileData(*parts->cache, parts->tileData);
    tilesX_ = grid.tilesX;
    tilesZ_ = grid.tilesZ;
    parts_ = std::move(parts);
    if (polygons == Polygons::AfterCarving) {
        parts_->polygonsPending = true;
        if (cache != nullptr) {
            parts_->bakeCache = cache;
            parts_->bakeKey = NavBakeKey(settings_, walkable, blockers, &parts_->bakeKeyKnown);
        }
        return true;
    }
    int empty = 0;
    if (!BuildMissingTiles(empty)) {
        Clear();
        error = "could not build the polygons of a tile";
        return false;
    }
    if (PolygonCount() == 0) {
        Clear();
        error = "no walkable ground left after the bake";
        return false;
    }
    return true;
}

bool NavTileMesh::BuildMissingTiles(int& empty) {
    dtTileCache& cache = *parts_->cache;
    dtNavMesh& mesh = *parts_->mesh;
    constexpr int kMaxLayersPerTile = 32;
    dtCompressedTileRef refs[kMaxLayersPerTile];
    const TileDataScope tileData(parts_->tileData);
    empty = 0;
    for (int tz = 0; tz < tilesZ_; ++tz) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            const int n = cache.getTilesAt(tx, tz, refs, kMaxLayersPerTile);
            for (int i = 0; i < n; ++i) {
                const dtCompressedTile* tile = cache.getTileByRef(refs[i]);
                if (tile == nullptr || tile->header == nullptr) {
                    continue;
                }
                const int layer = tile->header->tlayer;
                if (mesh.getTileRefAt(tx, tz, layer) == 0) {
                    const dtStatus status = cache.buildNavMeshTile(refs[i], &mesh);
                    parts_->Built(status);
                    if (dtStatusFailed(status)) {
                        return false;
                    }
                }
                empty += mesh.getTileRefAt(tx, tz, layer) == 0 ? 1 : 0;
            }
        }
    }
    return true;
}

bool NavTileMesh::SubmitRoom() {
    if (parts_ != nullptr && (queued_ >= kMaxRequestsPerBatch ||
                              parts_->batchTileCount > kMaxTilesPerBatch - DT_MAX_TOUCHED_TILES)) {
        dirty_ = ApplyQueued() || dirty_;
    }
    return parts_ != nullptr;
}

uint32_t NavTileMesh::AddBox(const Vec3& center, const Vec3& halfExtents, float yawRadians) {
    if (!SubmitRoom()) {
        return 0;
    }
    const float c[3] = {center.x, center.y, center.z};
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtObstacleRef ref = 0;
    if (dtStatusFailed(parts_->cache->addBoxObstacle(c, h, yawRadians, &ref))) {
        return 0;
    }
    ++queued_;
    if (parts_->polygonsPending && parts_->bakeCache != nullptr) {
        parts_->loadBoxes.insert(parts_->loadBoxes.end(), {c[0], c[1], c[2], h[0], h[1], h[2], yawRadians});
    }
    if (const dtTileCacheObstacle* ob = parts_->cache->getObstacleByRef(ref)) {
        parts_->CountTiles(*ob, true);
    }
    return ref;
}

void NavTileMesh::Remove(uint32_t obstacle) {
    if (obstacle == 0 || !SubmitRoom()) {
        return;
    }
    if (parts_->polygonsPending) {
        // Kept carvings are told by the boxes added alone.
        parts_->bakeCache = nullptr;
    }
    const dtTileCacheObstacle* ob = parts_->cache->getObstacleByRef(obstacle);
    if (dtStatusSucceed(parts_->cache->removeObstacle(obstacle))) {
        ++queued_;
        if (ob != nullptr) {
            parts_->CountTiles(*ob, false);
        }
    }
}

bool NavTileMesh::ApplyQueued() {
    if (!parts_ || queued_ == 0) {
        return false;
    }
    Parts& p = *parts_;
    // The standing props carving the fresh mesh at load, a batch at a time: each batch's tiles
    // come from an earlier load of the same level and props when kept (by every box queued so far).
    std::vector<unsigned char> carveKey;
    bool useFiles = false;
    if (p.polygonsPending && p.bakeCache != nullptr && !p.loadBoxes.empty()) {
        bool buildKnown = false;
        carveKey = NavCarveKey(p.bakeKey, p.loadBoxes, &buildKnown);
        useFiles = buildKnown && p.bakeKeyKnown;
        std::vector<NavBakeCache::CarvedTile> tiles;
        if (p.bakeCache->CarvedTiles(carveKey, useFiles, tiles)) {
            p.TakeKept(std::move(tiles));
        } else {
            p.recordCarves = true;
        }
    }
    bool upToDate = false;
    const TileDataScope tileData(p.tileData);
    p.mayReuse = reuseUnchangedTiles;
    for (int i = 0; i < kMaxUpdatesPerFlush && !upToDate; ++i) {
        p.Built(p.cache->update(0.0f, p.mesh, &upToDate));
    }
    p.mayReuse = false;
    if (p.recordCarves) {
        p.bakeCache->KeepCarvedTiles(std::move(carveKey), useFiles, std::move(p.carvedNow));
    }
    p.recordCarves = false;
    p.carvedNow.clear();
    p.kept.clear();
    queued_ = 0;
    parts_->batchTileCount = 0;
    return true;
}

bool NavTileMesh::Flush() {
    const bool rebuilt = ApplyQueued() || dirty_;
    dirty_ = false;
    return rebuilt;
}

bool NavTileMesh::FinishBuild() {
    if (!parts_) {
        return false;
    }
    Flush();
    if (parts_->polygonsPending) {
        parts_->polygonsPending = false;
        parts_->loadBoxes.clear();
        int empty = 0;
        // A layer left without polygons may have had some before its holes: only a bare bake tells.
        return BuildMissingTiles(empty) && empty == 0;
    }
    return true;
}

namespace {

// Sums a figure over the mesh's built tiles.
template <typename PerTile>
int SumOverTiles(const dtNavMesh& m, PerTile perTile) {
    int sum = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        sum += t != nullptr && t->header != nullptr ? perTile(*t->header) : 0;
    }
    return sum;
}

}  // namespace

NavTileMesh::CarveCounts NavTileMesh::carveCounts() const {
    return parts_ ? parts_->counts : CarveCounts{};
}

int NavTileMesh::TileCount() const {
    return parts_ ? SumOverTiles(*parts_->mesh, [](const dtMeshHeader&) { return 1; }) : 0;
}

int NavTileMesh::PolygonCount() const {
    return parts_ ? SumOverTiles(*parts_->mesh, [](const dtMeshHeader& h) { return h.polyCount; }) : 0;
}

}  // namespace lr
