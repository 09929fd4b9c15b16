#pragma once
// Internal to platform/nav: the agents on the mesh, steered together so they avoid each other.
// Paths are planned here in full when asked (so a new destination has its whole path by the next
// step) and handed to the crowd, which follows, shortens and repairs them.
#include <memory>

#include "platform/core/math.hpp"
#include "platform/nav/nav_query.hpp"
#include "platform/nav/nav_types.hpp"

class dtCrowd;
class dtNavMesh;

namespace lr {

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

class NavCrowd {
public:
    static constexpr int kMaxAgents = 128;

    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Agents up to maxAgentRadius wide avoid each other; false when the crowd cannot be made.
    bool Init(dtNavMesh* mesh, float maxAgentRadius);
    void Release();
    bool ready() const;
    // Every slot holds an agent.
    bool full() const { return crowd_ != nullptr && count_ >= kMaxAgents; }
    const NavQuery& query() const { return query_; }
    // Half extents of the box in which an agent or a destination is looked up on the mesh.
    const Vec3& placementExtents() const { return placement_; }

    // An agent at the mesh point nearest position (within the placement box); -1 if none is near
    // or the crowd is full.
    int Add(const Vec3& position, const NavAgentParams& params);
    void Remove(int index);
    void SetParams(int index, const NavAgentParams& params);

    // Plans the whole path to the mesh point nearest target and starts following it.
    NavPathStatus PlanTo(int index, const Vec3& target);
    // Drops the agent's path; it slows to a stop.
    void Stop(int index);
    void Update(float dt);

    bool IsOnMesh(int index) const;
    bool HasTarget(int index) const;
    Vec3 Position(int index) const;
    Vec3 Velocity(int index) const;
    // Status of the path the agent follows now, and the length of the rest of it.
    NavPathStatus Status(int index) const;
    float Remaining(int index);
    // The mesh changed (tiles were rebuilt): routes worked out before are not reused.
    void MeshChanged();
    // Corner points of the rest of the path the agent follows now, its own position first; the
    // count written (at most maxCorners), 0 without a path.
    int Corners(int index, Vec3* corners, int maxCorners) const;

private:
    // The corners of an agent's path after its first one, kept from the last time the path was
    // worked out in full. Past a corner, the funnel goes on from that corner alone: what follows
    // depends only on the corner, the polygons after it and the end. So while the first corner, the
    // polygons from it on and the end stay as they were, so do the corners after it.
    struct Route {
        bool known = false;
        float first[3] = {};
        NavPolyRef firstRef = 0;  // the polygon past the portal the first corner lies on
        float end[3] = {};
        int rest = 0;     // polygons from firstRef to the end of the path
        int corners = 0;  // corners of the whole path, the start included
    };
    float RouteLength(const float* start, const float* end, const float* head, const float* corners,
                      int count) const;

    dtCrowd* crowd_ = nullptr;
    NavQuery query_;
    std::unique_ptr<NavPolyRef[]> path_;
    // Per agent slot: its route, the polygons it was worked out along (kMaxPathPolys a slot) and
    // its corners after the start (kMaxCorners points a slot).
    std::unique_ptr<Route[]> routes_;
    std::unique_ptr<NavPolyRef[]> routePolys_;
    std::unique_ptr<float[]> routeCorners_;
    Vec3 placement_{};
    float maxRadius_ = 0.0f;
    int count_ = 0;
};

}  // namespace lr
