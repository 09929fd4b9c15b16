#pragma once
// Internal to platform/nav: searches on the navigation mesh (nearest points, paths, path corners),
// with buffers sized once so the per-frame queries allocate nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/nav/nav_types.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace lr {

using NavPolyRef = uint32_t;

class NavQuery {
public:
    // Longest path, in polygons, a plan keeps (the crowd's corridor holds no more).
    static constexpr int kMaxPathPolys = 256;
    static constexpr int kMaxCorners = 256;

    NavQuery();
    ~NavQuery();
    NavQuery(const NavQuery&) = delete;
    NavQuery& operator=(const NavQuery&) = delete;

    bool Init(const dtNavMesh* mesh);
    void Release();
    bool ready() const;
    dtNavMeshQuery* raw() const;

    // Filter selecting the areas of a mask (kNavAllAreas for all).
    static void MakeFilter(int areaMask, dtQueryFilter& filter);

    // Nearest point within a sphere of maxDistance around p.
    bool NearestInSphere(const Vec3& p, float maxDistance, const dtQueryFilter& filter, NavPolyRef& ref,
                         Vec3& point) const;
    // Nearest point within a box of half extents around p.
    bool NearestInBox(const Vec3& p, const Vec3& halfExtents, const dtQueryFilter& filter, NavPolyRef& ref,
                      Vec3& point) const;
    bool IsValid(NavPolyRef ref, const dtQueryFilter& filter) const;
    // The box around every tile of the mesh.
    const Vec3& boundsMin() const { return boundsMin_; }
    const Vec3& boundsMax() const { return boundsMax_; }

    // A* from start to end polygon; fills path (kMaxPathPolys at most) and the point where it ends
    // (end itself, or the reachable point nearest it). Returns the number of polygons, 0 on failure.
    int FindPath(NavPolyRef startRef, const Vec3& start, NavPolyRef endRef, const Vec3& end,
                 const dtQueryFilter& filter, NavPolyRef* path, Vec3& pathEnd) const;
    // Corner points along a polygon path, start first; the count, 0 on failure.
    int Corners(const Vec3& start, const Vec3& end, const NavPolyRef* path, int count, Vec3* corners,
                int maxCorners) const;
    // Room for kMaxCorners corner points, for callers that find corners themselves.
    float* cornerScratch() const { return cornerScratch_.get(); }

private:
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<float[]> cornerScratch_;
    Vec3 boundsMin_{};
    Vec3 boundsMax_{};
};

}  // namespace lr
