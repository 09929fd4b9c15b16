/*
 * Wraps a Detour query object to find nearest points, polygon paths and the corner points along
 * them. Init has to succeed first: without a query object the searches return false or 0. Init
 * also measures the mesh bounds that NearestInSphere clips its box to, and sizes the scratch
 * buffer that Corners writes through. A route takes two steps: FindPath yields the polygons and
 * the point where they end, and Corners turns those into points to walk through.
 */
#include "platform/nav/nav_query.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lr {

// FindPath and Corners hand NavPolyRef arrays straight to Detour, so both types need the same
// width.
static_assert(sizeof(dtPolyRef) == sizeof(NavPolyRef), "polygon references are 32-bit");

namespace {

// Enough search nodes to cross a whole city without running out.
constexpr int kSearchNodes = 8192;
// Sphere radii beyond this are treated as this (keeps the tile arithmetic finite).
constexpr float kLargestSearch = 1.0e5f;

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Keeps the closest point of every polygon the box query touches that lies inside the sphere.
class SphereNearest final : public dtPolyQuery {
public:
    // best_ starts as the squared radius, so the sphere's limit and the best distance so far share
    // one value: radius 2 admits squared distances up to 4.
    SphereNearest(const dtNavMeshQuery& query, const float* center, float radius)
        : query_(query), best_(radius * radius) {
        dtVcopy(center_, center);
    }
    // Detour may call this several times in one query, a batch of polygons each time, so the best
    // result is kept in members between calls.
    void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) {
                continue;
            }
            // Until a polygon is found the test includes equality, so a point exactly on the
            // sphere counts, and a radius of 0 can still find a point at the centre itself.
            const float d = dtVdistSqr(center_, closest);
            // Strictly nearer replaces, so ties go to the first polygon found (a fixed order).
            if (ref_ == 0 ? d <= best_ : d < best_) {
                best_ = d;
                ref_ = refs[i];
                dtVcopy(point_, closest);
            }
        }
    }
    dtPolyRef ref() const { return ref_; }
    const float* point() const { return point_; }

private:
    const dtNavMeshQuery& query_;
    float center_[3];
    float point_[3] = {0, 0, 0};
    float best_;
    dtPolyRef ref_ = 0;
};

}  // namespace

NavQuery::NavQuery() = default;
NavQuery::~NavQuery() {
    Release();
}

// Any earlier query is dropped first, so a failed call leaves the object not ready. The query
// keeps a pointer to mesh, which must outlive it. Bounds are read only here; tiles added later do
// not widen them.
bool NavQuery::Init(const dtNavMesh* mesh) {
    Release();
    query_ = dtAllocNavMeshQuery();
    if (query_ == nullptr || mesh == nullptr || dtStatusFailed(query_->init(mesh, kSearchNodes))) {
        Release();
        return false;
    }
    cornerScratch_ = std::make_unique<float[]>(static_cast<size_t>(kMaxCorners) * 3);
    // Bounds of every tile: searches are clipped to them, so a huge radius costs no more than the mesh.
    bool any = false;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh->getTile(i);
        // getMaxTiles counts slots, and a slot without a tile has no header.
        if (t == nullptr || t->header == nullptr) {
            continue;
        }
        const Vec3 lo{t->header->bmin[0], t->header->bmin[1], t->header->bmin[2]};
        const Vec3 hi{t->header->bmax[0], t->header->bmax[1], t->header->bmax[2]};
        // The first tile sets the bounds outright; merging it with the zero defaults would stretch
        // them to the origin.
        boundsMin_ = any ? Vec3{std::min(boundsMin_.x, lo.x), std::min(boundsMin_.y, lo.y),
                                std::min(boundsMin_.z, lo.z)}
                         : lo;
        boundsMax_ = any ? Vec3{std::max(boundsMax_.x, hi.x), std::max(boundsMax_.y, hi.y),
                                std::max(boundsMax_.z, hi.z)}
                         : hi;
        any = true;
    }
    return true;
}

void NavQuery::Release() {
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
}

bool NavQuery::ready() const {
    return query_ != nullptr;
}
dtNavMeshQuery* NavQuery::raw() const {
    return query_;
}

// Detour's polygon flags are 16 bits wide, so higher mask bits are dropped. The tile builder gives
// a polygon the flag 1 << area, so mask 1 selects area 0 and mask 0 selects nothing.
void NavQuery::MakeFilter(int areaMask, dtQueryFilter& filter) {
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
}

bool NavQuery::NearestInSphere(const Vec3& p, float maxDistance, const dtQueryFilter& filter, NavPolyRef& ref,
                               Vec3& point) const {
    if (query_ == nullptr || !IsFinite(p) || std::isnan(maxDistance) || maxDistance < 0.0f) {
        return false;
    }
    const float r = std::min(maxDistance, kLargestSearch);
    const float center[3] = {p.x, p.y, p.z};
    // The search box, clipped to the mesh (with a margin for the polygons' height error).
    constexpr float kMargin = 1.0f;
    // For example, with p.x = 10, r = 50 and a mesh spanning x from 0 to 20, the box runs from -1
    // to 21 instead of -40 to 60.
    const float lo[3] = {std::max(p.x - r, boundsMin_.x - kMargin), std::max(p.y - r, boundsMin_.y - kMargin),
                         std::max(p.z - r, boundsMin_.z - kMargin)};
    const float hi[3] = {std::min(p.x + r, boundsMax_.x + kMargin), std::min(p.y + r, boundsMax_.y + kMargin),
                         std::min(p.z + r, boundsMax_.z + kMargin)};
    // A sphere wholly beyond the widened bounds on some axis leaves that range inverted.
    if (lo[0] > hi[0] || lo[1] > hi[1] || lo[2] > hi[2]) {
        return false;
    }
    // The clipped box need not be centred on p, so Detour gets the box's own centre while
    // SphereNearest still measures from p.
    const float boxCenter[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    const float half[3] = {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f};
    SphereNearest nearest(*query_, center, r);
    query_->queryPolygons(boxCenter, half, &filter, &nearest);
    if (nearest.ref() == 0) {
        return false;
    }
    ref = nearest.ref();
    point = {nearest.point()[0], nearest.point()[1], nearest.point()[2]};
    return true;
}

bool NavQuery::NearestInBox(const Vec3& p, const Vec3& halfExtents, const dtQueryFilter& filter,
                            NavPolyRef& ref, Vec3& point) const {
    if (query_ == nullptr || !IsFinite(p)) {
        return false;
    }
    const float center[3] = {p.x, p.y, p.z};
    const float half[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef found = 0;
    float out[3];
    // Detour can succeed without finding a polygon and then reports reference 0, so both are
    // checked before the outputs are written.
    if (dtStatusFailed(query_->findNearestPoly(center, half, &filter, &found, out)) || found == 0) {
        return false;
    }
    ref = found;
    point = {out[0], out[1], out[2]};
    return true;
}

// A reference carries a salt that changes when its tile is removed, so one held across a tile
// rebuild can fail here. It also fails when the filter rejects the polygon.
bool NavQuery::IsValid(NavPolyRef ref, const dtQueryFilter& filter) const {
    return query_ != nullptr && ref != 0 && query_->isValidPolyRef(ref, &filter);
}

int NavQuery::FindPath(NavPolyRef startRef, const Vec3& start, NavPolyRef endRef, const Vec3& end,
                       const dtQueryFilter& filter, NavPolyRef* path, Vec3& pathEnd) const {
    if (query_ == nullptr) {
        return 0;
    }
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    int count = 0;
    // path needs room for kMaxPathPolys entries, the limit given to Detour here.
    const dtStatus status = query_->findPath(startRef, endRef, s, e, &filter, path, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count <= 0) {
        return 0;
    }
    pathEnd = end;
    // Detour also reports success for a path that falls short of the goal, so the last polygon
    // tells whether it was reached.
    if (path[count - 1] != endRef) {
        // Partial (or cut short): end on the reachable polygon, as near the goal as it gets.
        float nearest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(path[count - 1], e, nearest, nullptr))) {
            return 0;
        }
        pathEnd = {nearest[0], nearest[1], nearest[2]};
    }
    return count;
}

int NavQuery::Corners(const Vec3& start, const Vec3& end, const NavPolyRef* path, int count, Vec3* corners,
                      int maxCorners) const {
    if (query_ == nullptr || count <= 0) {
        return 0;
    }
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    // The cap respects both the caller's array and the scratch buffer: a maxCorners of 300 still
    // yields at most 256. A route with more corners is cut short rather than failed.
    const int cap = std::min(maxCorners, kMaxCorners);
    int n = 0;
    if (dtStatusFailed(
            query_->findStraightPath(s, e, path, count, cornerScratch_.get(), nullptr, nullptr, &n, cap))) {
        return 0;
    }
    // Detour packs each corner as three floats, so corner 2 is read from entries 6 to 8.
    for (int i = 0; i < n; ++i) {
        corners[i] = {cornerScratch_[i * 3], cornerScratch_[i * 3 + 1], cornerScratch_[i * 3 + 2]};
    }
    return n;
}

}  // namespace lr
