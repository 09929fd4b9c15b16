/*
 * Keeps the layers baked for a level, and the mesh tiles carved from them, in short memory lists
 * and, when a folder is set, in files. Results are filed under a byte key made from their inputs
 * by NavBakeKey or NavCarveKey. A lookup tries memory, then the file, and a file hit joins the
 * memory list. On a miss Layers bakes by itself, while CarvedTiles returns false and the tiles
 * come back later through KeepCarvedTiles. Encoders and decoders mirror each other field by field,
 * so a layout change touches both and the format number.
 */
#include "platform/nav/nav_bake_cache.hpp"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/build_stamp.hpp"
#include "platform/level/level_file.hpp"

namespace lr {

namespace {

// Bumped whenever the bake (nav_layer_bake.cpp) or this file's layout changes what a file holds.
constexpr uint32_t kBakeFormat = 1;
// The two magics differ, so a carving put under a bake's name is refused, and the other way round.
// They have no terminator: OpenCacheFile takes arrays of exactly eight chars.
constexpr char kFileMagic[8] = {'L', 'R', 'N', 'A', 'V', 'B', 'K', '1'};
constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;
// Bumped whenever the tile building or the carve file's layout changes what a file holds.
constexpr uint32_t kCarveFormat = 1;
constexpr char kCarveMagic[8] = {'L', 'R', 'N', 'A', 'V', 'C', 'V', '1'};

// Appends values as they lie in memory, with nothing between them, so Reader has to ask for the
// same types in the same order. The vector is borrowed and must outlive the Writer.
class Writer {
public:
    explicit Writer(std::vector<unsigned char>& out) : out_(out) {}
    // T must have no padding: padding bytes could differ between equal values and give equal
    // inputs different keys. Structures are therefore written field by field, as in PutBox.
    template <typename T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        out_.insert(out_.end(), p, p + sizeof(T));
    }
    void Bytes(const unsigned char* p, size_t n) { out_.insert(out_.end(), p, p + n); }

private:
    std::vector<unsigned char>& out_;
};

// Walks over borrowed bytes. at_ never passes size_, so size_ - at_ cannot wrap around, and
// comparing the rest with the wanted size avoids a sum that could overflow. A read that does not
// fit returns false and leaves position and output alone.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    bool Get(T& value) {
        if (size_ - at_ < sizeof(T)) {
            return false;
        }
        // Copied rather than cast, because a value that follows bytes of odd length may sit at an
        // unaligned address.
        std::memcpy(&value, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool Bytes(size_t n, const unsigned char*& p) {
        if (size_ - at_ < n) {
            return false;
        }
        p = data_ + at_;
        at_ += n;
        return true;
    }
    size_t left() const { return size_ - at_; }

private:
    const unsigned char* data_;
    size_t size_;
    size_t at_ = 0;
};

void PutBox(Writer& w, const NavInputBox& b) {
    for (const float f : {b.center.x, b.center.y, b.center.z, b.halfExtents.x, b.halfExtents.y,
                          b.halfExtents.z, b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w}) {
        w.Put(f);
    }
}

// Whether a stored layer is a tile cache layer whose size is exactly what its header says, inside
// the grid.
bool LayerFits(const unsigned char* data, size_t size, const NavLayerGrid& grid) {
    const size_t headerSize = static_cast<size_t>(dtAlign4(sizeof(dtTileCacheLayerHeader)));
    if (size < headerSize) {
        return false;
    }
    dtTileCacheLayerHeader h;
    std::memcpy(&h, data, sizeof h);
    // For example, a layer of 48 by 48 has 2304 cells, so it must be exactly 6912 bytes longer
    // than its rounded-up header.
    const size_t cells = static_cast<size_t>(h.width) * h.height;
    // The layers are stored uncompressed: heights, areas and connections, one byte a cell each.
    return h.magic == DT_TILECACHE_MAGIC && h.version == DT_TILECACHE_VERSION && h.width > 0 &&
           h.height > 0 && size == headerSize + cells * 3 && h.tx >= 0 && h.tx < grid.tilesX && h.ty >= 0 &&
           h.ty < grid.tilesZ && h.tlayer >= 0 && h.tlayer < 255 && h.minx <= h.maxx && h.maxx < h.width &&
           h.miny <= h.maxy && h.maxy < h.height && h.hmin <= h.hmax;
}

// The prefix sets carvings apart from bakes in the same folder, so pruning one kind leaves the
// other alone.
std::string CarveFileName(const std::vector<unsigned char>& key) {
    return fmt::format("carve-{:016x}.bin", HashBytes(key.data(), key.size()));
}

// A cache file's bytes; empty when it is larger than any cache file or cannot be read whole (its
// decoder then refuses it). False when there is no such file.
bool ReadCacheFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return false;
    }
    // From here the answer is true even when nothing usable was read: empty bytes are too short
    // for OpenCacheFile, so the caller counts a refused file and not a missing one.
    bytes.clear();
    if (size <= kMaxFileBytes) {
        std::ifstream in(path, std::ios::binary);
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        if (!in || static_cast<size_t>(in.gcount()) != size) {
            bytes.clear();
        }
    }
    return true;
}

// Writes a cache file and keeps only the newest `keep` of its kind. A cache that cannot be written
// only costs the next run the work it would have saved.
void WriteCacheFile(const std::string& folder, const std::string& name,
                    const std::vector<unsigned char>& bytes, const char* prefix, size_t keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    if (WriteFileAtomically((fs::path(folder) / name).string(),
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            error)) {
        // Pruned only after a successful write, so a failed one does not cost an older file.
        PruneKeptFiles(folder, prefix, ".bin", keep);
    }
}

// The entry of `list` (newest last) with `key`, made the newest; null when there is none.
template <typename E>
const E* TakeKept(std::vector<E>& list, const std::vector<unsigned char>& key) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].key == key) {
            // Moves the later entries down one place and puts this one last: taking A from [A, B,
            // C] leaves [B, C, A]. Keep drops from the front, so the entry unused longest goes
            // first. The returned pointer holds only until the list next changes.
            std::rotate(list.begin() + static_cast<std::ptrdiff_t>(i),
                        list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end());
            return &list.back();
        }
    }
    return nullptr;
}

// Adds `entry` to `list` as the newest, dropping the oldest when `keep` are held already.
template <typename E>
void Keep(std::vector<E>& list, E entry, size_t keep) {
    // With keep at 2 and [A, B] held, adding C leaves [B, C]. An entry with the same key is not
    // looked for, so try TakeKept before adding.
    if (list.size() >= keep) {
        list.erase(list.begin());
    }
    list.push_back(std::move(entry));
}

// Whether bytes are a mesh tile whose size is exactly what its header's counts make.
bool MeshTileFits(const unsigned char* data, size_t size) {
    if (size < sizeof(dtMeshHeader)) {
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    // The counts are signed. Bounding them first keeps the casts below from turning a negative
    // into a huge size, and the products from overflowing.
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.vertCount < 0 ||
        h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 || h.vertCount > 65535 ||
        h.polyCount > 65535 || h.maxLinkCount > 1 << 20 || h.detailVertCount > 1 << 20 ||
        h.detailTriCount > 1 << 20 || h.bvNodeCount > 1 << 20 || h.offMeshConCount > 1 << 20 ||
        h.detailMeshCount > 65535) {
        return false;
    }
    // Rounds up to a multiple of four: 5 gives 8, and 8 stays 8. Each section of a mesh tile is
    // padded this way, so each is rounded by itself and not just the total.
    const auto align = [](size_t n) { return (n + 3) & ~static_cast<size_t>(3); };
    const auto count = [](int n) { return static_cast<size_t>(n); };
    const size_t expected =
        align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3 * count(h.vertCount)) +
        align(sizeof(dtPoly) * count(h.polyCount)) + align(sizeof(dtLink) * count(h.maxLinkCount)) +
        align(sizeof(dtPolyDetail) * count(h.detailMeshCount)) +
        align(sizeof(float) * 3 * count(h.detailVertCount)) + align(4 * count(h.detailTriCount)) +
        align(sizeof(dtBVNode) * count(h.bvNodeCount)) +
        align(sizeof(dtOffMeshConnection) * count(h.offMeshConCount));
    return size == expected;
}

// The caller gets copies, so freeing or changing them cannot touch the kept entry. When an
// allocation fails, the copies made so far are released and the rest skipped; Layers takes an
// empty list as failure.
void HandOut(const NavBakeCache::Entry& entry, NavLayerGrid& grid, std::vector<NavLayerData>& layers) {
    grid = entry.grid;
    layers.clear();
    layers.reserve(entry.layers.size());
    for (const std::vector<unsigned char>& bytes : entry.layers) {
        auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
        if (data == nullptr) {
            FreeNavLayers(layers);
            return;
        }
        std::memcpy(data, bytes.data(), bytes.size());
        layers.push_back({data, static_cast<int>(bytes.size())});
    }
}

}  // namespace

// Each list is preceded by its length, so moving the last walkable box to the front of the
// blockers changes the key although the box bytes stay the same. Settings go in sanitised: an
// agentMaxSlope of 95 and one of 89 both become 89 and share a bake.
std::vector<unsigned char> NavBakeKey(const NavBakeSettings& settings,
                                      const std::vector<NavInputBox>& walkable,
                                      const std::vector<NavInputBox>& blockers, bool* buildKnown) {
    std::vector<unsigned char> key;
    Writer w(key);
    w.Put(kBakeFormat);
    w.Put(static_cast<int32_t>(DT_TILECACHE_MAGIC));
    w.Put(static_cast<int32_t>(DT_TILECACHE_VERSION));
    // This engine and the Recast and Detour it runs on: another build may bake other layers.
    std::vector<unsigned char> builds;
    // The chain stops at the first build that cannot be told, so the key may then lack build
    // bytes. Layers uses such a key for the memory list only, which lives within one process.
    const bool known = AppendBuildOf(reinterpret_cast<const void*>(&BakeNavLayers), builds) &&
                       AppendBuildOf(reinterpret_cast<const void*>(&rcAllocHeightfield), builds) &&
                       AppendBuildOf(reinterpret_cast<const void*>(&dtBuildTileCacheLayer), builds);
    w.Bytes(builds.data(), builds.size());
    if (buildKnown != nullptr) {
        *buildKnown = known;
    }
    const NavBakeSettings s = settings.Sanitized();
    for (const float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize,
                          s.cellHeight, s.minRegionArea}) {
        w.Put(f);
    }
    w.Put(s.tileSize);
    w.Put(static_cast<uint64_t>(walkable.size()));
    for (const NavInputBox& b : walkable) {
        PutBox(w, b);
    }
    w.Put(static_cast<uint64_t>(blockers.size()));
    for (const NavInputBox& b : blockers) {
        PutBox(w, b);
    }
    return key;
}

std::string NavBakeFileName(const std::vector<unsigned char>& key) {
    return fmt::format("nav-{:016x}.bin", HashBytes(key.data(), key.size()));
}

// Layout: magic, key length, key, grid, layer count, each layer's length and bytes, checksum.
std::vector<unsigned char> EncodeNavBake(const NavBakeCache::Entry& entry) {
    std::vector<unsigned char> out;
    Writer w(out);
    w.Bytes(reinterpret_cast<const unsigned char*>(kFileMagic), sizeof kFileMagic);
    w.Put(static_cast<uint64_t>(entry.key.size()));
    w.Bytes(entry.key.data(), entry.key.size());
    for (const float f : entry.grid.origin) {
        w.Put(f);
    }
    w.Put(entry.grid.tileWorldSize);
    w.Put(static_cast<int32_t>(entry.grid.tilesX));
    w.Put(static_cast<int32_t>(entry.grid.tilesZ));
    w.Put(static_cast<uint64_t>(entry.layers.size()));
    for (const std::vector<unsigned char>& layer : entry.layers) {
        w.Put(static_cast<uint64_t>(layer.size()));
        w.Bytes(layer.data(), layer.size());
    }
    // The hash is worked out before Put appends it, so it covers every byte ahead of itself, the
    // range OpenCacheFile checks.
    w.Put(HashBytes(out.data(), out.size()));
    return out;
}

namespace {

// Opens a cache file's bytes: the checksum at the end holds, the magic is `magic` and the key is
// `key`. Hands back a reader over the body, placed just past the key.
bool OpenCacheFile(const std::vector<unsigned char>& bytes, const char (&magic)[8],
                   const std::vector<unsigned char>& key, Reader& body) {
    uint64_t sum = 0;
    // The lower bound is needed before bodySize is worked out: with fewer than 8 bytes that
    // subtraction would wrap around.
    if (bytes.size() < sizeof magic + sizeof sum || bytes.size() > kMaxFileBytes) {
        return false;
    }
    const size_t bodySize = bytes.size() - sizeof sum;
    std::memcpy(&sum, bytes.data() + bodySize, sizeof sum);
    if (sum != HashBytes(bytes.data(), bodySize)) {
        return false;
    }
    Reader r(bytes.data(), bodySize);
    const unsigned char* found = nullptr;
    uint64_t keySize = 0;
    const unsigned char* keyBytes = nullptr;
    // The stored length must equal the expected one before any key bytes are read. Comparing the
    // whole key turns a hash collision between file names into a refused file, not into another
    // level's result.
    if (!r.Bytes(sizeof magic, found) || std::memcmp(found, magic, sizeof magic) != 0 || !r.Get(keySize) ||
        keySize != key.size() || !r.Bytes(key.size(), keyBytes) ||
        !std::equal(key.begin(), key.end(), keyBytes)) {
        return false;
    }
    // The reader still points into bytes, so the caller must keep them while it reads.
    body = r;
    return true;
}

}  // namespace

// Builds a local entry and moves it out only at the end, so the caller's is untouched on failure.
// Layers counts on that: after a refused file it fills the same entry from a bake.
bool DecodeNavBake(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& key,
                   NavBakeCache::Entry& entry) {
    Reader r(nullptr, 0);
    if (!OpenCacheFile(bytes, kFileMagic, key, r)) {
        return false;
    }
    NavBakeCache::Entry e;
    e.key = key;
    int32_t tilesX = 0;
    int32_t tilesZ = 0;
    uint64_t count = 0;
    // The tile product is taken in 64 bits so that it cannot overflow. LayerFits allows layer
    // numbers 0 to 254, hence 255 a tile: a grid of 2 by 3 tiles may hold 1530 layers.
    if (!r.Get(e.grid.origin[0]) || !r.Get(e.grid.origin[1]) || !r.Get(e.grid.origin[2]) ||
        !r.Get(e.grid.tileWorldSize) || !r.Get(tilesX) || !r.Get(tilesZ) || !r.Get(count) || tilesX <= 0 ||
        tilesZ <= 0 || static_cast<int64_t>(tilesX) * tilesZ > 65536 || count == 0 ||
        count > static_cast<uint64_t>(tilesX) * static_cast<uint64_t>(tilesZ) * 255u) {
        return false;
    }
    e.grid.tilesX = tilesX;
    e.grid.tilesZ = tilesZ;
    e.layers.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t size = 0;
        const unsigned char* data = nullptr;
        // The size is compared with what is left while still 64 bits wide, so the cast to size_t
        // cannot cut it down to something that fits.
        if (!r.Get(size) || size > r.left() || !r.Bytes(static_cast<size_t>(size), data) ||
            !LayerFits(data, static_cast<size_t>(size), e.grid)) {
            return false;
        }
        e.layers.emplace_back(data, data + size);
    }
    if (r.left() != 0) {
        return false;
    }
    entry = std::move(e);
    return true;
}

// The bake key goes in whole, so whatever changes the layers' key changes the carving's too. The
// length written for boxes counts floats, not boxes.
std::vector<unsigned char> NavCarveKey(const std::vector<unsigned char>& bakeKey,
                                       const std::vector<float>& boxes, bool* buildKnown) {
    std::vector<unsigned char> key;
    Writer w(key);
    w.Put(kCarveFormat);
    w.Put(static_cast<int32_t>(DT_NAVMESH_MAGIC));
    w.Put(static_cast<int32_t>(DT_NAVMESH_VERSION));
    std::vector<unsigned char> builds;
    const bool known = AppendBuildOf(reinterpret_cast<const void*>(&dtBuildTileCachePolyMesh), builds) &&
                       AppendBuildOf(reinterpret_cast<const void*>(&dtCreateNavMeshData), builds);
    w.Bytes(builds.data(), builds.size());
    if (buildKnown != nullptr) {
        *buildKnown = known;
    }
    w.Put(static_cast<uint64_t>(bakeKey.size()));
    w.Bytes(bakeKey.data(), bakeKey.size());
    w.Put(static_cast<uint64_t>(boxes.size()));
    for (const float f : boxes) {
        w.Put(f);
    }
    return key;
}

std::vector<unsigned char> EncodeNavCarve(const NavBakeCache::CarveEntry& entry) {
    std::vector<unsigned char> out;
    Writer w(out);
    w.Bytes(reinterpret_cast<const unsigned char*>(kCarveMagic), sizeof kCarveMagic);
    w.Put(static_cast<uint64_t>(entry.key.size()));
    w.Bytes(entry.key.data(), entry.key.size());
    w.Put(static_cast<uint64_t>(entry.tiles.size()));
    for (const NavBakeCache::CarvedTile& t : entry.tiles) {
        w.Put(t.layer);
        w.Put(static_cast<uint64_t>(t.areas.size()));
        w.Bytes(t.areas.data(), t.areas.size());
        w.Put(static_cast<uint64_t>(t.data.size()));
        w.Bytes(t.data.data(), t.data.size());
    }
    w.Put(HashBytes(out.data(), out.size()));
    return out;
}

bool DecodeNavCarve(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& key,
                    NavBakeCache::CarveEntry& entry) {
    Reader r(nullptr, 0);
    uint64_t count = 0;
    if (!OpenCacheFile(bytes, kCarveMagic, key, r) || !r.Get(count) || count > 65536) {
        return false;
    }
    NavBakeCache::CarveEntry e;
    e.key = key;
    e.tiles.resize(static_cast<size_t>(count));
    for (NavBakeCache::CarvedTile& t : e.tiles) {
        // There must be 1 to 65025 areas, but size may be zero, for a tile with nothing left.
        // MeshTileFits is skipped then, since it refuses anything shorter than a header.
        uint64_t areas = 0;
        uint64_t size = 0;
        const unsigned char* a = nullptr;
        const unsigned char* d = nullptr;
        // A layer's side is at most 255 cells.
        if (!r.Get(t.layer) || t.layer < 0 || !r.Get(areas) || areas == 0 || areas > 255u * 255u ||
            !r.Bytes(static_cast<size_t>(areas), a) || !r.Get(size) || size > r.left() ||
            !r.Bytes(static_cast<size_t>(size), d) ||
            (size != 0 && !MeshTileFits(d, static_cast<size_t>(size)))) {
            return false;
        }
        t.areas.assign(a, a + areas);
        t.data.assign(d, d + size);
    }
    if (r.left() != 0) {
        return false;
    }
    entry = std::move(e);
    return true;
}

// Memory is tried whatever useFiles says. A missing file is a plain miss, while one that fails to
// decode also counts as refused; tiles stays as it was in both cases.
bool NavBakeCache::CarvedTiles(const std::vector<unsigned char>& key, bool useFiles,
                               std::vector<CarvedTile>& tiles) {
    if (const CarveEntry* kept = TakeKept(carves_, key)) {
        ++stats_.carvesFromMemory;
        tiles = kept->tiles;
        return true;
    }
    std::vector<unsigned char> bytes;
    if (!useFiles || folder_.empty() ||
        !ReadCacheFile(std::filesystem::path(folder_) / CarveFileName(key), bytes)) {
        return false;
    }
    CarveEntry entry;
    if (!DecodeNavCarve(bytes, key, entry)) {
        ++stats_.carveFilesRefused;
        return false;
    }
    ++stats_.carvesFromFile;
    // Copied out before the entry is moved into the list, after which it no longer holds the
    // tiles.
    tiles = entry.tiles;
    Keep(carves_, std::move(entry), kKeptCarves);
    return true;
}

void NavBakeCache::KeepCarvedTiles(std::vector<unsigned char> key, bool useFiles,
                                   std::vector<CarvedTile> tiles) {
    CarveEntry entry{std::move(key), std::move(tiles)};
    // The file is written before Keep, which takes the entry's contents away.
    if (useFiles && !folder_.empty()) {
        WriteCacheFile(folder_, CarveFileName(entry.key), EncodeNavCarve(entry), "carve-", kKeptCarves);
    }
    Keep(carves_, std::move(entry), kKeptCarves);
}

bool NavBakeCache::Layers(const NavBakeSettings& settings, const std::vector<NavInputBox>& walkable,
                          const std::vector<NavInputBox>& blockers, dtTileCacheCompressor& compressor,
                          NavLayerGrid& grid, std::vector<NavLayerData>& layers, std::string& error) {
    bool buildKnown = false;
    std::vector<unsigned char> key = NavBakeKey(settings, walkable, blockers, &buildKnown);
    // Files are only for a build that can be told apart from others.
    const bool useFiles = buildKnown && !folder_.empty();
    if (const Entry* kept = TakeKept(memory_, key)) {
        ++stats_.fromMemory;
        HandOut(*kept, grid, layers);
        return !layers.empty();
    }
    Entry entry;
    if (useFiles && ReadFile(key, entry)) {
        ++stats_.fromFile;
    } else {
        if (!BakeNavLayers(settings, walkable, blockers, compressor, grid, layers, error)) {
            return false;
        }
        ++stats_.baked;
        // A failed ReadFile leaves entry empty and key intact, so both can be used here. key is
        // not read after this move.
        entry.key = std::move(key);
        entry.grid = grid;
        entry.layers.reserve(layers.size());
        for (const NavLayerData& layer : layers) {
            entry.layers.emplace_back(layer.data, layer.data + layer.size);
        }
        if (useFiles) {
            WriteFile(entry);
        }
        // entry holds copies, so the bake's own buffers are released. HandOut then makes new ones,
        // and a fresh bake reaches the caller by the same path as a kept one.
        FreeNavLayers(layers);
    }
    Keep(memory_, std::move(entry), kKeptInMemory);
    HandOut(memory_.back(), grid, layers);
    return !layers.empty();
}

bool NavBakeCache::ReadFile(const std::vector<unsigned char>& key, Entry& entry) {
    std::vector<unsigned char> bytes;
    if (!ReadCacheFile(std::filesystem::path(folder_) / NavBakeFileName(key), bytes)) {
        return false;  // not baked here yet
    }
    if (!DecodeNavBake(bytes, key, entry)) {
        ++stats_.filesRefused;
        return false;
    }
    return true;
}

void NavBakeCache::WriteFile(const Entry& entry) {
    WriteCacheFile(folder_, NavBakeFileName(entry.key), EncodeNavBake(entry), "nav-", kKeptFiles);
}

}  // namespace lr
