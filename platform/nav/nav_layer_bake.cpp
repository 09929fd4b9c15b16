#include "platform/nav/nav_layer_bake.hpp"

#include <DetourAlloc.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/float_math.hpp"

namespace lr {

namespace {

// Keeps Recast's last error so a failed bake can say why.
class BakeContext final : public rcContext {
public:
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) {
            lastError.assign(msg, static_cast<size_t>(std::max(len, 0)));
        }
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// A box as triangles, with the world bounds used to pick the tiles it touches.
struct BoxMesh {
    std::array<Vec3, 8> corners;
    std::array<unsigned char, 6> faceAreas{};
    Vec3 lo;
    Vec3 hi;
    Vec3 center;
    Vec3 half;
    Quat toLocal;  // inverse of the box's rotation
    Vec3 upLocal;  // the world's up in the box's own axes
    // Unturned (most level boxes): turning a vector into its axes gives the vector itself, up to the
    // sign of zeros, which no column test below tells apart.
    bool unturned = false;
    bool walkable = false;
};

// Corner i has local signs from its bits: x from bit 0, y from bit 1, z from bit 2.
constexpr std::array<std::array<int, 4>, 6> kFaces = {{
    {0, 2, 6, 4},  // -x
    {1, 5, 7, 3},  // +x
    {0, 4, 5, 1},  // -y
    {2, 3, 7, 6},  // +y
    {0, 1, 3, 2},  // -z
    {4, 6, 7, 5},  // +z
}};
constexpr std::array<Vec3, 6> kFaceNormals = {{
    {-1, 0, 0},
    {1, 0, 0},
    {0, -1, 0},
    {0, 1, 0},
    {0, 0, -1},
    {0, 0, 1},
}};

bool IsFiniteBox(const NavInputBox& b) {
    const float values[] = {b.center.x,      b.center.y,   b.center.z,   b.halfExtents.x, b.halfExtents.y,
                            b.halfExtents.z, b.rotation.x, b.rotation.y, b.rotation.z,    b.rotation.w};
    return std::all_of(std::begin(values), std::end(values), [](float f) { return std::isfinite(f); });
}

BoxMesh MakeBoxMesh(const NavInputBox& box, bool walkable, float minWalkableNormalY) {
    BoxMesh mesh;
    const Vec3 h{std::fabs(box.halfExtents.x), std::fabs(box.halfExtents.y), std::fabs(box.halfExtents.z)};
    mesh.center = box.center;
    mesh.half = h;
    mesh.toLocal = box.rotation.Inverse();
    mesh.upLocal = mesh.toLocal * Vec3{0.0f, 1.0f, 0.0f};
    mesh.unturned =
        box.rotation.x == 0.0f && box.rotation.y == 0.0f && box.rotation.z == 0.0f && box.rotation.w == 1.0f;
    mesh.walkable = walkable;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1) != 0 ? h.x : -h.x, (i & 2) != 0 ? h.y : -h.y, (i & 4) != 0 ? h.z : -h.z};
        mesh.corners[static_cast<size_t>(i)] = box.center + box.rotation * local;
    }
    mesh.lo = mesh.hi = mesh.corners[0];
    for (const Vec3& c : mesh.corners) {
        mesh.lo = {std::min(mesh.lo.x, c.x), std::min(mesh.lo.y, c.y), std::min(mesh.lo.z, c.z)};
        mesh.hi = {std::max(mesh.hi.x, c.x), std::max(mesh.hi.y, c.y), std::max(mesh.hi.z, c.z)};
    }
    for (size_t f = 0; f < kFaces.size(); ++f) {
        // Ground is the faces that look up no steeper than the slope limit; everything else is wall.
        const float up = (box.rotation * kFaceNormals[f]).y;
        mesh.faceAreas[f] = walkable && up >= minWalkableNormalY ? RC_WALKABLE_AREA : RC_NULL_AREA;
    }
    return mesh;
}

bool Overlaps(const BoxMesh& m, const float* bmin, const float* bmax) {
    return m.lo.x <= bmax[0] && m.hi.x >= bmin[0] && m.lo.z <= bmax[2] && m.hi.z >= bmin[2];
}

// Where the vertical line through (x, z) runs inside the box: [low, high] in world y.
bool ColumnThrough(const BoxMesh& m, float x, float z, float& low, float& high) {
    // Along the line p(t) = (x, t, z) the local point is origin + t * dir.
    const Vec3 offset{x - m.center.x, -m.center.y, z - m.center.z};
    const Vec3 origin = m.unturned ? offset : m.toLocal * offset;
    const Vec3& dir = m.upLocal;
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float h[3] = {m.half.x, m.half.y, m.half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1.0e-6f) {
            if (std::fabs(o[i]) > h[i]) {
                return false;
            }
            continue;
        }
        float a = (-h[i] - o[i]) / d[i];
        float b = (h[i] - o[i]) / d[i];
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1) {
        return false;
    }
    low = t0;
    high = t1;
    return true;
}

// Fills the box's inside with unwalkable voxels. Recast voxelises surfaces only, so without this a
// hollow blocker would leave the floor under it walkable. Where a column's top meets a walkable
// surface voxelised before it, the surface keeps its area.
bool AddSolidColumns(rcContext& ctx, rcHeightfield& hf, const BoxMesh& m, int mergeThreshold) {
    const float cs = hf.cs;
    const float ch = hf.ch;
    const int x0 = std::max(0, static_cast<int>(std::floor((m.lo.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((m.hi.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((m.lo.z - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((m.hi.z - hf.bmin[2]) / cs)));
    for (int iz = z0; iz <= z1; ++iz) {
        for (int ix = x0; ix <= x1; ++ix) {
            const float x = hf.bmin[0] + (static_cast<float>(ix) + 0.5f) * cs;
            const float z = hf.bmin[2] + (static_cast<float>(iz) + 0.5f) * cs;
            float low = 0.0f;
            float high = 0.0f;
            if (!ColumnThrough(m, x, z, low, high)) {
                continue;
            }
            const float top = hf.bmax[1] - hf.bmin[1];
            const float a = std::clamp(low - hf.bmin[1], 0.0f, top);
            const float b = std::clamp(high - hf.bmin[1], 0.0f, top);
            if (b <= 0.0f || a >= top) {
                continue;
            }
            const int smin = std::clamp(static_cast<int>(std::floor(a / ch)), 0, RC_SPAN_MAX_HEIGHT);
            const int smax = std::clamp(static_cast<int>(std::ceil(b / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
            if (!rcAddSpan(&ctx, hf, ix, iz, static_cast<unsigned short>(smin),
                           static_cast<unsigned short>(smax), RC_NULL_AREA, mergeThreshold)) {
                return false;
            }
        }
    }
    return true;
}

// The boxes touching one tile: walkable ones as triangles (their upward faces become ground), all
// of them as solid columns. Reused from tile to tile.
struct TileSoup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<const BoxMesh*> solids;

    void Clear() {
        verts.clear();
        tris.clear();
        areas.clear();
        solids.clear();
    }
    void Add(const BoxMesh& m) {
        solids.push_back(&m);
        if (!m.walkable) {
            return;
        }
        const int base = static_cast<int>(verts.size() / 3);
        for (const Vec3& c : m.corners) {
            verts.insert(verts.end(), {c.x, c.y, c.z});
        }
        for (size_t f = 0; f < kFaces.size(); ++f) {
            const auto& q = kFaces[f];
            tris.insert(tris.end(),
                        {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
            areas.insert(areas.end(), {m.faceAreas[f], m.faceAreas[f]});
        }
    }
};

struct VoxelConfig {
    float cs = 0.0f;
    float ch = 0.0f;
    int walkableHeight = 0;
    int walkableClimb = 0;
    int walkableRadius = 0;
    int borderSize = 0;
    int tileSize = 0;
};

// Voxelises one tile and appends its compressed layers.
bool BakeTile(BakeContext& ctx, const VoxelConfig& vc, const float* tileMin, const float* tileMax,
              const TileSoup& soup, int tx, int tz, dtTileCacheCompressor& compressor,
              std::vector<NavLayerData>& layers) {
    const float border = static_cast<float>(vc.borderSize) * vc.cs;
    const float bmin[3] = {tileMin[0] - border, tileMin[1], tileMin[2] - border};
    const float bmax[3] = {tileMax[0] + border, tileMax[1], tileMax[2] + border};
    const int size = vc.tileSize + 2 * vc.borderSize;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, vc.cs, vc.ch)) {
        return false;
    }
    const int ntris = static_cast<int>(soup.areas.size());
    if (ntris > 0 &&
        !rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3),
                              soup.tris.data(), soup.areas.data(), ntris, *hf, vc.walkableClimb)) {
        return false;
    }
    // Surfaces first, then the solid insides, so a blocker standing on the floor wins over the floor.
    for (const BoxMesh* m : soup.solids) {
        if (!AddSolidColumns(ctx, *hf, *m, vc.walkableClimb)) {
            return false;
        }
    }
    // A blocker taller than the climb keeps its top unwalkable: the low-hanging-obstacle filter is left
    // out on purpose.
    rcFilterLedgeSpans(&ctx, vc.walkableHeight, vc.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, vc.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, vc.walkableHeight, vc.walkableClimb, *hf, *chf)) {
        return false;
    }
    hf.reset();
    if (vc.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, vc.walkableRadius, *chf)) {
        return false;
    }
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, vc.borderSize, vc.walkableHeight, *lset)) {
        return false;
    }
    for (int i = 0; i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = tz;
        header.tlayer = i;
        std::copy(layer.bmin, layer.bmin + 3, header.bmin);
        std::copy(layer.bmax, layer.bmax + 3, header.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        NavLayerData out;
        const dtStatus status = dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                      layer.cons, &out.data, &out.size);
        if (dtStatusFailed(status)) {
            ctx.lastError = "could not store a height layer";
            return false;
        }
        layers.push_back(out);
    }
    return true;
}

}  // namespace

void FreeNavLayers(std::vector<NavLayerData>& layers) {
    for (NavLayerData& l : layers) {
        dtFree(l.data);
    }
    layers.clear();
}

bool BakeNavLayers(const NavBakeSettings& settings, const std::vector<NavInputBox>& walkable,
                   const std::vector<NavInputBox>& blockers, dtTileCacheCompressor& compressor,
                   NavLayerGrid& grid, std::vector<NavLayerData>& layers, std::string& error) {
    FreeNavLayers(layers);
    const NavBakeSettings s = settings.Sanitized();
    const float minNormalY = Cos(s.agentMaxSlope * kDegToRad);

    std::vector<BoxMesh> meshes;
    meshes.reserve(walkable.size() + blockers.size());
    bool anyWalkable = false;
    Vec3 lo{};
    Vec3 hi{};
    float mainTop = 0.0f;  // top of the widest walkable box: the level's main floor
    float mainArea = -1.0f;
    for (const NavInputBox& b : walkable) {
        if (!IsFiniteBox(b)) {
            continue;
        }
        meshes.push_back(MakeBoxMesh(b, true, minNormalY));
        const BoxMesh& m = meshes.back();
        const float area = (m.hi.x - m.lo.x) * (m.hi.z - m.lo.z);
        if (area > mainArea) {
            mainArea = area;
            mainTop = m.hi.y;
        }
        lo =
            anyWalkable ? Vec3{std::min(lo.x, m.lo.x), std::min(lo.y, m.lo.y), std::min(lo.z, m.lo.z)} : m.lo;
        hi =
            anyWalkable ? Vec3{std::max(hi.x, m.hi.x), std::max(hi.y, m.hi.y), std::max(hi.z, m.hi.z)} : m.hi;
        anyWalkable = true;
    }
    if (!anyWalkable) {
        error = "no walkable geometry";
        return false;
    }
    const size_t walkableCount = meshes.size();
    for (const NavInputBox& b : blockers) {
        if (!IsFiniteBox(b)) {
            continue;
        }
        meshes.push_back(MakeBoxMesh(b, false, minNormalY));
        const BoxMesh& m = meshes.back();
        // A blocker must be voxelised to its full height, or its top would merge with the ground's.
        if (m.lo.x <= hi.x && m.hi.x >= lo.x && m.lo.z <= hi.z && m.hi.z >= lo.z) {
            hi.y = std::max(hi.y, m.hi.y);
        }
    }

    VoxelConfig vc;
    vc.cs = s.cellSize;
    vc.ch = s.cellHeight;
    vc.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / vc.ch));
    vc.walkableClimb = static_cast<int>(std::floor(s.agentClimb / vc.ch));
    vc.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / vc.cs));
    vc.borderSize = vc.walkableRadius + 3;
    vc.tileSize = s.tileSize;

    grid.tileWorldSize = static_cast<float>(vc.tileSize) * vc.cs;
    grid.origin[0] = lo.x;
    // Voxel tops round up to the next voxel boundary: put a boundary just above the main floor, so
    // the mesh (and every agent on it) lies on that floor rather than up to a voxel above it.
    const float nudge = vc.ch * 0.01f;
    const float below = std::ceil((mainTop + nudge - (lo.y - vc.ch)) / vc.ch);
    grid.origin[1] = mainTop + nudge - below * vc.ch;
    grid.origin[2] = lo.z;
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / grid.tileWorldSize)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / grid.tileWorldSize)));
    const float top = hi.y + s.agentHeight + vc.ch;
    // Span heights are 13-bit voxel counts.
    if ((top - grid.origin[1]) / vc.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        error = "the level is too tall for the voxel height";
        return false;
    }
    if (static_cast<long long>(grid.tilesX) * grid.tilesZ > 65536) {
        error = "the level needs too many tiles; raise the cell or tile size";
        return false;
    }

    BakeContext ctx;
    TileSoup soup;
    const float border = static_cast<float>(vc.borderSize) * vc.cs;
    for (int tz = 0; tz < grid.tilesZ; ++tz) {
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            const float tileMin[3] = {grid.origin[0] + static_cast<float>(tx) * grid.tileWorldSize,
                                      grid.origin[1],
                                      grid.origin[2] + static_cast<float>(tz) * grid.tileWorldSize};
            const float tileMax[3] = {tileMin[0] + grid.tileWorldSize, top, tileMin[2] + grid.tileWorldSize};
            const float pickMin[3] = {tileMin[0] - border, tileMin[1], tileMin[2] - border};
            const float pickMax[3] = {tileMax[0] + border, tileMax[1], tileMax[2] + border};
            soup.Clear();
            bool anyGround = false;
            for (size_t i = 0; i < meshes.size(); ++i) {
                if (Overlaps(meshes[i], pickMin, pickMax)) {
                    soup.Add(meshes[i]);
                    anyGround = anyGround || i < walkableCount;
                }
            }
            if (!anyGround) {
                continue;
            }
            if (!BakeTile(ctx, vc, tileMin, tileMax, soup, tx, tz, compressor, layers)) {
                error = "tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                        "): " + (ctx.lastError.empty() ? std::string("voxelisation failed") : ctx.lastError);
                FreeNavLayers(layers);
                return false;
            }
        }
    }
    return true;
}

}  // namespace lr
