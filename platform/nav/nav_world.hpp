#pragma once
// The navigation service of one application context: the level's navigation mesh (baked from its
// static walkable boxes, carved at run time by obstacles) and the agents that walk it. It steps in
// FramePhase::Navigation: obstacle changes are carved first, then new paths are planned, then the
// agents move and their objects follow.
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/nav_types.hpp"

namespace lr {

class Context;
class NavBakeCache;
class NavMeshAgent;
class NavMeshObstacle;

class NavWorld {
public:
    explicit NavWorld(Context& context);
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // The context's navigation service, created (and hooked into the frame) on first use.
    static NavWorld& Of(Context& context);

    // Used by the next bake; the level file authors it.
    NavBakeSettings settings;

    // Replaces the navigation mesh with one baked from walkable boxes (their upward faces no steeper
    // than the slope limit are ground) and blocking boxes (solid, never walkable). Enabled obstacles
    // are carved into the new mesh at once and agents are placed on it again. False (and no mesh)
    // when nothing walkable was given or the bake failed; the reason goes to the log.
    bool Bake(const std::vector<NavInputBox>& walkable, const std::vector<NavInputBox>& blockers);
    // Bakes from the loaded scene's static geometry: every enabled, solid BoxCollider on an active
    // object without a RigidBody (a static collider) gives one box; on the "Walkable" layer it is
    // ground, on any other layer (buildings, dividers, walls) it blocks. Triggers, bodies and
    // objects with a NavMeshObstacle (props, which carve instead) are left out.
    bool BakeFromScene();
    // Bakes are kept by the level geometry and settings they come from: in memory for this
    // context's later loads, and, once a folder is set, in files there for later runs (a build
    // tree's cache folder; empty for memory only). A kept bake gives the very mesh a fresh one does.
    void SetBakeCacheFolder(std::string folder);
    NavBakeCache& bakeCache();
    // Drops the mesh; agents stop until the next bake.
    void Clear();
    bool HasMesh() const;

    // The mesh point nearest p within maxDistance (a sphere) on an area in areaMask; false if none.
    bool SamplePosition(const Vec3& p, float maxDistance, int areaMask, Vec3& out) const;
    // The corner points of the shortest path from the mesh point nearest `from` towards the one
    // nearest `to` (first corner is the start). True for a complete or partial path; the status
    // says which. For tools and bots; agents plan their own paths.
    bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                       NavPathStatus* status = nullptr, int areaMask = kNavAllAreas) const;

    // The corners of the rest of the path the agent walks now (its position first, the end of the
    // path last), for tools that show it; empty while it has no path.
    void AgentPath(const NavMeshAgent& agent, std::vector<Vec3>& corners) const;

    // One navigation step of dt seconds (the frame hook calls it with the scaled frame time).
    void Step(float dt);

    // The box around the whole mesh (the walkable city), for a view of all of it; false without one.
    bool MeshBounds(Vec3& min, Vec3& max) const;

    // Bake and run-time figures, for tools and tests.
    int TileCount() const;
    int PolygonCount() const;
    int CarvedObstacleCount() const;

    // Agents and obstacles announce themselves at creation and leave when destroyed.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void Register(NavMeshObstacle& obstacle);
    void Unregister(NavMeshObstacle& obstacle);
    // Requests coming from agents between steps.
    bool WarpAgent(NavMeshAgent& agent, const Vec3& position);

private:
    struct Impl;
    Context& context() const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lr
