#include "platform/nav/nav_world.hpp"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/context.hpp"
#include "platform/core/float_math.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/nav/nav_bake_cache.hpp"
#include "platform/nav/nav_crowd.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/nav/nav_tile_mesh.hpp"
#include "platform/nav/nav_turn.hpp"

namespace lr {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A transform this far from where the agent last put it was moved by someone else: follow it.
constexpr float kMovedAwaySqr = 1.0e-6f;
// Least radius the crowd is made for: wider agents count as this wide when avoiding each other,
// and an agent is still set on the mesh from twice this far away.
constexpr float kMinCrowdRadius = 2.0f;

float YawDegrees(const Vec3& v) {
    return Atan2(v.x, v.z) * kRadToDeg;
}

NavAgentParams ParamsOf(const NavMeshAgent& a, bool braking) {
    NavAgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    p.speed = braking ? 0.0f : a.speed;
    p.acceleration = a.acceleration;
    return p;
}

// The world box of an obstacle: centre, half extents widened by the agent radius, yaw in radians.
struct CarveBox {
    Vec3 center;
    Vec3 half;
    float yaw = 0.0f;
};

CarveBox CarveBoxOf(const NavMeshObstacle& o, float agentRadius, float agentClimb) {
    const Transform& t = o.transform();
    const Vec3 scale = t.lossyScale();
    CarveBox box;
    box.center = t.TransformPoint(o.center);
    const Vec3 half = Vec3::Scale(o.size, scale) * 0.5f;
    box.half = {std::fabs(half.x) + agentRadius, std::fabs(half.y), std::fabs(half.z) + agentRadius};
    // Reach down by the climb so ground just under the box is cut away too.
    box.center.y -= agentClimb * 0.5f;
    box.half.y += agentClimb * 0.5f;
    box.yaw = YawDegrees(t.forward()) * kDegToRad;
    return box;
}

// Everything a carved box is made from, besides the bake settings (fixed until the next bake,
// which drops every hole): the transform chain's version and the obstacle's own fields.
struct ObstacleInputs {
    uint64_t chainVersion = 0;
    Vec3 center;
    Vec3 size;
    float moveThreshold = 0.0f;
    bool known = false;

    static ObstacleInputs Of(const NavMeshObstacle& o) {
        return {o.transform().hierarchyVersion(), o.center, o.size, o.carvingMoveThreshold, true};
    }
    // Bit for bit, so a value is only taken as unchanged when the box it gives is the same.
    bool Same(const ObstacleInputs& other) const {
        return known && other.known && chainVersion == other.chainVersion &&
               std::memcmp(&center, &other.center, sizeof(Vec3)) == 0 &&
               std::memcmp(&size, &other.size, sizeof(Vec3)) == 0 &&
               std::memcmp(&moveThreshold, &other.moveThreshold, sizeof(float)) == 0;
    }
};

bool IsFinite(const CarveBox& b) {
    return std::isfinite(b.center.x) && std::isfinite(b.center.y) && std::isfinite(b.center.z) &&
           std::isfinite(b.half.x) && std::isfinite(b.half.y) && std::isfinite(b.half.z) &&
           std::isfinite(b.yaw);
}

}  // namespace

struct NavWorld::Impl {
    explicit Impl(Context& c) : context(c) {}

    struct AgentRecord {
        NavMeshAgent* agent = nullptr;
        Ref<NavMeshAgent> alive;
        int index = -1;          // crowd slot, -1 while not on the mesh
        Vec3 written{};          // where the agent last put its object
        NavAgentParams applied;  // parameters the crowd has
        bool braking = false;
        bool replan = false;  // plan again in the next step (warp, new mesh)
        bool warnedFull = false;
    };
    struct ObstacleRecord {
        NavMeshObstacle* obstacle = nullptr;
        Ref<NavMeshObstacle> alive;
        uint32_t ref = 0;  // carved hole, 0 when none
        CarveBox box;
        // What the hole was last found current for; while none of it changes the box is the same.
        ObstacleInputs checked;
    };

    Context& context;
    NavBakeCache bakeCache;
    NavTileMesh tiles;
    NavCrowd crowd;
    NavQuery query;
    std::vector<AgentRecord> agents;
    std::vector<ObstacleRecord> obstacles;
    // Polygons of a path asked for by a tool or bot, sized once.
    std::vector<NavPolyRef> pathScratch = std::vector<NavPolyRef>(NavQuery::kMaxPathPolys);
    bool warnedObstacleFull = false;

    bool HasMesh() const { return tiles.mesh() != nullptr && crowd.ready() && query.ready(); }

    AgentRecord* Find(const NavMeshAgent& a) {
        for (AgentRecord& r : agents) {
            if (r.agent == &a) {
                return &r;
            }
        }
        return nullptr;
    }

    static void ClearPath(NavMeshAgent& a) {
        a.pathPending_ = false;
        a.hasPath_ = false;
        a.remainingDistance_ = kInfinity;
        a.pathStatus_ = NavPathStatus::PathInvalid;
        a.velocity_ = {};
    }

    void LeaveCrowd(AgentRecord& r) {
        if (r.index >= 0) {
            crowd.Remove(r.index);
            r.index = -1;
        }
        if (r.alive) {
            r.agent->onNavMesh_ = false;
        }
    }

    void ForgetMesh() {
        for (AgentRecord& r : agents) {
            r.index = -1;
            r.replan = true;
            if (r.alive) {
                r.agent->onNavMesh_ = false;
            }
        }
        for (ObstacleRecord& o : obstacles) {
            o.ref = 0;
            if (o.alive) {
                o.obstacle->carved_ = false;
            }
        }
        crowd.Release();
        query.Release();
    }

    // Carves holes for obstacles that came on or moved, fills those that went off; true when the
    // mesh changed.
    bool SyncObstacles() {
        std::erase_if(obstacles, [this](ObstacleRecord& o) {
            if (o.alive) {
                return false;
            }
            tiles.Remove(o.ref);
            return true;
        });
        const NavBakeSettings& s = tiles.settings();
        for (ObstacleRecord& o : obstacles) {
            NavMeshObstacle& ob = *o.obstacle;
            const bool want = ob.carving && ob.IsActiveAndEnabled();
            // Most props stand still: a hole found current for the same inputs still is.
            const ObstacleInputs inputs = want ? ObstacleInputs::Of(ob) : ObstacleInputs{};
            if (o.ref != 0 && inputs.Same(o.checked)) {
                continue;
            }
            CarveBox box;
            if (want) {
                box = CarveBoxOf(ob, s.agentRadius, s.agentClimb);
            }
            const bool valid = want && IsFinite(box);
            if (o.ref != 0) {
                const float threshold = std::max(ob.carvingMoveThreshold, 0.0f);
                const bool moved =
                    valid && ((box.center - o.box.center).SqrLength() > threshold * threshold ||
                              !ApproxEqual(box.half, o.box.half) ||
                              std::fabs(NavWrapDegrees((box.yaw - o.box.yaw) * kRadToDeg)) > 1.0f);
                if (valid && !moved) {
                    o.checked = inputs;
                    continue;
                }
                tiles.Remove(o.ref);
                o.ref = 0;
                ob.carved_ = false;
            }
            if (!valid) {
                continue;
            }
            o.ref = tiles.AddBox(box.center, box.half, box.yaw);
            o.box = box;
            o.checked = inputs;
            ob.carved_ = o.ref != 0;
            if (o.ref == 0 && !warnedObstacleFull) {
                warnedObstacleFull = true;
                context.log().Error("navigation: too many carving obstacles; " + ob.gameObject().name +
                                    " does not carve");
            }
        }
        return tiles.Flush();
    }

    void SyncAgent(AgentRecord& r, bool meshChanged) {
        NavMeshAgent& a = *r.agent;
        const bool active = a.IsActiveAndEnabled();
        if (!active) {
            if (r.index >= 0 || a.hasDestination_ || a.hasPath_) {
                LeaveCrowd(r);
                a.hasDestination_ = false;
                ClearPath(a);
            }
            return;
        }
        Transform& t = a.transform();
        const Vec3 here = t.position();
        if (r.index >= 0 && (here - r.written).SqrLength() > kMovedAwaySqr) {
            // Moved by hand: pick the agent up and set it down where its object is now.
            LeaveCrowd(r);
            r.replan = true;
        }
        if (r.index < 0) {
            const Vec3 feet{here.x, here.y - a.baseOffset, here.z};
            r.applied = ParamsOf(a, false);
            r.braking = false;
            r.index = crowd.Add(feet, r.applied);
            if (r.index < 0) {
                a.onNavMesh_ = false;
                if (crowd.full() && !r.warnedFull) {
                    r.warnedFull = true;
                    context.log().Error("navigation: too many agents; " + a.gameObject().name +
                                        " does not walk");
                }
                if (a.pathPending_) {
                    // Nowhere to start from: the path cannot be planned.
                    ClearPath(a);
                }
                return;
            }
            a.onNavMesh_ = true;
            Place(r);
            r.replan = r.replan || a.hasDestination_;
        }
        const NavAgentParams wanted = ParamsOf(a, r.braking);
        if (!(wanted == r.applied)) {
            crowd.SetParams(r.index, wanted);
            r.applied = wanted;
        }
        if (!a.hasDestination_) {
            if (crowd.HasTarget(r.index)) {
                crowd.Stop(r.index);
            }
            return;
        }
        if (a.pathPending_ || r.replan || meshChanged) {
            crowd.PlanTo(r.index, a.destination_);
            a.pathPending_ = false;
            r.replan = false;
        }
    }

    // Puts the object where its agent stands, facing where it goes.
    void Place(AgentRecord& r) {
        NavMeshAgent& a = *r.agent;
        Transform& t = a.transform();
        const Vec3 p = crowd.Position(r.index);
        const Vec3 v = crowd.Velocity(r.index);
        const Vec3 target{p.x, p.y + a.baseOffset, p.z};
        t.SetPosition(target);
        r.written = t.position();
        a.velocity_ = v;
        const float dt = context.time().deltaTime;
        if (a.updateRotation && v.x * v.x + v.z * v.z > 1.0e-6f && dt > 0.0f) {
            const float current = YawDegrees(t.forward());
            const float wanted = YawDegrees(v);
            const float turn = std::max(a.angularSpeed, 0.0f) * dt;
            const float delta = std::clamp(NavWrapDegrees(wanted - current), -turn, turn);
            t.SetRotation(NavYawRotation(current + delta));
        }
    }

    void ReadBack(AgentRecord& r) {
        NavMeshAgent& a = *r.agent;
        if (!crowd.IsOnMesh(r.index)) {
            // Its ground was carved away under it with nothing near: try again next step.
            LeaveCrowd(r);
            r.replan = a.hasDestination_;
            ClearPath(a);
            return;
        }
        Place(r);
        if (!a.hasDestination_ || a.pathPending_) {
            return;
        }
        a.pathStatus_ = crowd.Status(r.index);
        a.hasPath_ = a.pathStatus_ != NavPathStatus::PathInvalid;
        a.remainingDistance_ = a.hasPath_ ? crowd.Remaining(r.index) : kInfinity;
        // Stopping distance: brake for the next step once the rest of the path is that short.
        r.braking = a.hasPath_ && a.stoppingDistance > 0.0f && a.remainingDistance_ <= a.stoppingDistance;
    }

    void Step(float dt) {
        if (!HasMesh()) {
            return;
        }
        const bool meshChanged = SyncObstacles();
        if (meshChanged) {
            crowd.MeshChanged();
        }
        std::erase_if(agents, [this](AgentRecord& r) {
            if (r.alive) {
                return false;
            }
            if (r.index >= 0) {
                crowd.Remove(r.index);
            }
            return true;
        });
        for (AgentRecord& r : agents) {
            SyncAgent(r, meshChanged);
        }
        crowd.Update(dt);
        for (AgentRecord& r : agents) {
            if (r.index >= 0) {
                ReadBack(r);
            }
        }
    }
};

NavWorld::NavWorld(Context& context) : impl_(std::make_unique<Impl>(context)) {
    context.AddPhaseHook(FramePhase::Navigation, [this] { Step(impl_->context.time().deltaTime); });
}

NavWorld::~NavWorld() = default;

NavWorld& NavWorld::Of(Context& context) {
    return context.Statics<NavWorld>();
}

Context& NavWorld::context() const {
    return impl_->context;
}

bool NavWorld::Bake(const std::vector<NavInputBox>& walkable, const std::vector<NavInputBox>& blockers) {
    Impl& m = *impl_;
    m.ForgetMesh();
    m.warnedObstacleFull = false;
    std::string error;
    // Obstacles standing at load carve the fresh mesh before anyone plans on it. Their holes are
    // queued before the polygons are made, so each carved tile is built once, with its holes in.
    bool built =
        m.tiles.Build(settings, walkable, blockers, error, NavTileMesh::Polygons::AfterCarving, &m.bakeCache);
    bool carved = false;
    if (built) {
        m.SyncObstacles();
        carved = built = m.tiles.FinishBuild();
    }
    if (!built && m.tiles.mesh() != nullptr) {
        // A layer carved down to nothing, or a tile failed: bake bare and carve after, so the
        // outcome (and the reason) is the one of the mesh without holes.
        m.ForgetMesh();
        built = m.tiles.Build(settings, walkable, blockers, error, NavTileMesh::Polygons::Now, &m.bakeCache);
    }
    if (!built) {
        m.ForgetMesh();
        m.context.log().Error("navigation bake failed: " + error);
        return false;
    }
    // Searches are clipped to the tiles that have polygons now. With the holes already in, every
    // baked tile still has some (else the bare bake came first), so the bounds are the bare mesh's.
    const NavBakeSettings& s = m.tiles.settings();
    if (!m.crowd.Init(m.tiles.mesh(), std::max(kMinCrowdRadius, s.agentRadius * 4.0f)) ||
        !m.query.Init(m.tiles.mesh())) {
        m.ForgetMesh();
        m.tiles.Clear();
        m.context.log().Error("navigation bake failed: could not set up the agents");
        return false;
    }
    if (!carved) {
        m.SyncObstacles();
    }
    return true;
}

void NavWorld::SetBakeCacheFolder(std::string folder) {
    impl_->bakeCache.SetFolder(std::move(folder));
}

NavBakeCache& NavWorld::bakeCache() {
    return impl_->bakeCache;
}

void NavWorld::Clear() {
    impl_->ForgetMesh();
    impl_->tiles.Clear();
}

bool NavWorld::HasMesh() const {
    return impl_->HasMesh();
}

bool NavWorld::SamplePosition(const Vec3& p, float maxDistance, int areaMask, Vec3& out) const {
    if (!impl_->HasMesh()) {
        return false;
    }
    dtQueryFilter filter;
    NavQuery::MakeFilter(areaMask, filter);
    NavPolyRef ref = 0;
    return impl_->query.NearestInSphere(p, maxDistance, filter, ref, out);
}

bool NavWorld::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                             NavPathStatus* status, int areaMask) const {
    corners.clear();
    if (status != nullptr) {
        *status = NavPathStatus::PathInvalid;
    }
    Impl& m = *impl_;
    if (!m.HasMesh()) {
        return false;
    }
    dtQueryFilter filter;
    NavQuery::MakeFilter(areaMask, filter);
    const Vec3& ext = m.crowd.placementExtents();
    NavPolyRef startRef = 0;
    NavPolyRef endRef = 0;
    Vec3 start;
    Vec3 end;
    if (!m.query.NearestInBox(from, ext, filter, startRef, start) ||
        !m.query.NearestInBox(to, ext, filter, endRef, end)) {
        return false;
    }
    std::vector<NavPolyRef>& path = m.pathScratch;
    Vec3 pathEnd;
    const int count = m.query.FindPath(startRef, start, endRef, end, filter, path.data(), pathEnd);
    if (count == 0) {
        return false;
    }
    corners.resize(NavQuery::kMaxCorners);
    const int n = m.query.Corners(start, pathEnd, path.data(), count, corners.data(), NavQuery::kMaxCorners);
    corners.resize(static_cast<size_t>(n));
    if (n == 0) {
        return false;
    }
    if (status != nullptr) {
        *status = path[static_cast<size_t>(count) - 1] == endRef ? NavPathStatus::PathComplete
                                                                 : NavPathStatus::PathPartial;
    }
    return true;
}

void NavWorld::Step(float dt) {
    impl_->Step(dt);
}

int NavWorld::TileCount() const {
    return impl_->tiles.TileCount();
}
int NavWorld::PolygonCount() const {
    return impl_->tiles.PolygonCount();
}

int NavWorld::CarvedObstacleCount() const {
    return static_cast<int>(std::count_if(impl_->obstacles.begin(), impl_->obstacles.end(),
                                          [](const Impl::ObstacleRecord& o) { return o.ref != 0; }));
}

void NavWorld::Register(NavMeshAgent& agent) {
    if (impl_->Find(agent) == nullptr) {
        Impl::AgentRecord r;
        r.agent = &agent;
        r.alive = &agent;
        impl_->agents.push_back(r);
    }
}

void NavWorld::Unregister(NavMeshAgent& agent) {
    Impl& m = *impl_;
    std::erase_if(m.agents, [&](Impl::AgentRecord& r) {
        if (r.agent != &agent) {
            return false;
        }
        if (r.index >= 0) {
            m.crowd.Remove(r.index);
        }
        return true;
    });
}

void NavWorld::Register(NavMeshObstacle& obstacle) {
    for (const Impl::ObstacleRecord& o : impl_->obstacles) {
        if (o.obstacle == &obstacle) {
            return;
        }
    }
    Impl::ObstacleRecord r;
    r.obstacle = &obstacle;
    r.alive = &obstacle;
    impl_->obstacles.push_back(r);
}

void NavWorld::Unregister(NavMeshObstacle& obstacle) {
    Impl& m = *impl_;
    std::erase_if(m.obstacles, [&](Impl::ObstacleRecord& o) {
        if (o.obstacle != &obstacle) {
            return false;
        }
        // The hole is filled in the next step's flush.
        m.tiles.Remove(o.ref);
        return true;
    });
}

bool NavWorld::MeshBounds(Vec3& min, Vec3& max) const {
    if (!impl_->HasMesh()) {
        return false;
    }
    min = impl_->query.boundsMin();
    max = impl_->query.boundsMax();
    return true;
}

void NavWorld::AgentPath(const NavMeshAgent& agent, std::vector<Vec3>& corners) const {
    corners.clear();
    const Impl& m = *impl_;
    for (const Impl::AgentRecord& r : m.agents) {
        if (r.agent == &agent && r.index >= 0 && m.HasMesh()) {
            corners.resize(NavQuery::kMaxCorners);
            corners.resize(
                static_cast<size_t>(m.crowd.Corners(r.index, corners.data(), NavQuery::kMaxCorners)));
            return;
        }
    }
}

bool NavWorld::WarpAgent(NavMeshAgent& agent, const Vec3& position) {
    Impl& m = *impl_;
    Impl::AgentRecord* r = m.Find(agent);
    if (r == nullptr || !m.HasMesh() || !agent.IsActiveAndEnabled()) {
        return false;
    }
    dtQueryFilter filter;
    NavQuery::MakeFilter(kNavAllAreas, filter);
    NavPolyRef ref = 0;
    Vec3 onMesh;
    if (!m.query.NearestInBox(position, m.crowd.placementExtents(), filter, ref, onMesh)) {
        return false;
    }
    m.LeaveCrowd(*r);
    r->applied = ParamsOf(agent, false);
    r->braking = false;
    r->index = m.crowd.Add(onMesh, r->applied);
    if (r->index < 0) {
        return false;
    }
    agent.onNavMesh_ = true;
    m.Place(*r);
    if (agent.hasDestination_) {
        // The old path started elsewhere; the next step plans from here.
        agent.pathPending_ = true;
        agent.remainingDistance_ = kInfinity;
    }
    return true;
}

}  // namespace lr
