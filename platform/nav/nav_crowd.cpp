/*
 * Runs a Detour crowd on one nav mesh but plans the paths itself. Init builds the crowd, a query
 * and the buffers, and Add returns the index the other calls take. PlanTo searches at once and
 * writes the path into the agent's corridor, which Update then steers along. Remaining and Corners
 * read that corridor, and Remaining also keeps each agent's corners to save searches. MeshChanged
 * must follow every change of the mesh, or kept routes could be measured over old ground.
 */
#include "platform/nav/nav_crowd.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace lr {

namespace {

constexpr unsigned char kSteering = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                    DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                                    DT_CROWD_SEPARATION;

// Each pass tries five directions on two rings and the centre, 5 * 2 + 1 = 11 velocities, and two
// passes make 22.
constexpr unsigned char kAvoidanceDivisions = 5;
constexpr unsigned char kAvoidanceRings = 2;
constexpr unsigned char kAvoidanceDepth = 2;

// The radius is held to the largest one the crowd was set up for. Both ranges count a radius below
// 0.1 as 0.1, so an agent of radius 0 still gets ranges of 1.2 and 3, while 0.5 gives 6 and 15.
dtCrowdAgentParams ToDetour(const NavAgentParams& p, float maxRadius) {
    dtCrowdAgentParams d{};
    d.radius = std::clamp(p.radius, 0.0f, maxRadius);
    d.height = std::max(p.height, 0.01f);
    d.maxAcceleration = std::max(p.acceleration, 0.0f);
    d.maxSpeed = std::max(p.speed, 0.0f);
    d.collisionQueryRange = std::max(d.radius, 0.1f) * 12.0f;
    d.pathOptimizationRange = std::max(d.radius, 0.1f) * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = kSteering;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

Vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

NavCrowd::NavCrowd() = default;
NavCrowd::~NavCrowd() {
    Release();
}

// May be called again for another mesh: the old crowd goes first, and a failed step releases what
// the earlier ones made, so ready() is then false. Detour keeps the mesh pointer, so the mesh must
// outlive the crowd.
bool NavCrowd::Init(dtNavMesh* mesh, float maxAgentRadius) {
    Release();
    maxRadius_ = std::max(maxAgentRadius, 0.1f);
    crowd_ = dtAllocCrowd();
    if (crowd_ == nullptr || !crowd_->init(kMaxAgents, maxRadius_, mesh) || !query_.Init(mesh)) {
        Release();
        return false;
    }
    // Every agent walks every area.
    NavQuery::MakeFilter(kNavAllAreas, *crowd_->getEditableFilter(0));
    // Leaders only have to get past each other and round the city's corners: two rings of five
    // directions and the centre, refined once (22 velocities tried an agent a step), where Detour's
    // default of 75 was the largest single cost of the crowd's step.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = kAvoidanceDivisions;
    avoidance.adaptiveRings = kAvoidanceRings;
    avoidance.adaptiveDepth = kAvoidanceDepth;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
    const float* ext = crowd_->getQueryHalfExtents();
    placement_ = ToVec(ext);
    path_ = std::make_unique<NavPolyRef[]>(NavQuery::kMaxPathPolys);
    // New arrays at each Init, so no kept route carries over to another mesh. In the last two each
    // agent has a fixed row, found by its index.
    routes_ = std::make_unique<Route[]>(kMaxAgents);
    routePolys_ = std::make_unique<NavPolyRef[]>(static_cast<size_t>(kMaxAgents) * NavQuery::kMaxPathPolys);
    routeCorners_ = std::make_unique<float[]>(static_cast<size_t>(kMaxAgents) * NavQuery::kMaxCorners * 3);
    return true;
}

void NavCrowd::Release() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    count_ = 0;
    query_.Release();
}

bool NavCrowd::ready() const {
    return crowd_ != nullptr;
}

int NavCrowd::Add(const Vec3& position, const NavAgentParams& params) {
    if (crowd_ == nullptr) {
        return -1;
    }
    NavPolyRef ref = 0;
    Vec3 onMesh;
    // Checked first because Detour's addAgent takes a slot even for a point off the mesh and only
    // marks the agent invalid. It returns -1 when every slot is taken.
    if (!query_.NearestInBox(position, placement_, *crowd_->getFilter(0), ref, onMesh)) {
        return -1;
    }
    const float p[3] = {onMesh.x, onMesh.y, onMesh.z};
    const dtCrowdAgentParams d = ToDetour(params, maxRadius_);
    const int index = crowd_->addAgent(p, &d);
    if (index >= 0 && crowd_->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
        crowd_->removeAgent(index);
        return -1;
    }
    count_ += index >= 0 ? 1 : 0;
    return index;
}

void NavCrowd::Remove(int index) {
    // The active check keeps a second Remove of the same index from lowering count_ twice.
    if (crowd_ != nullptr && index >= 0 && crowd_->getAgent(index)->active) {
        crowd_->removeAgent(index);
        --count_;
    }
}

void NavCrowd::SetParams(int index, const NavAgentParams& params) {
    if (crowd_ != nullptr && index >= 0) {
        const dtCrowdAgentParams d = ToDetour(params, maxRadius_);
        crowd_->updateAgentParameters(index, &d);
    }
}

NavPathStatus NavCrowd::PlanTo(int index, const Vec3& target) {
    dtCrowdAgent* ag = crowd_ != nullptr && index >= 0 ? crowd_->getEditableAgent(index) : nullptr;
    if (ag == nullptr || !ag->active) {
        return NavPathStatus::PathInvalid;
    }
    const dtQueryFilter& filter = *crowd_->getFilter(0);
    // After a carve the agent's polygon may be gone: stand it on the nearest one that is left.
    NavPolyRef startRef = ag->corridor.getFirstPoly();
    if (!query_.IsValid(startRef, filter) || ag->state != DT_CROWDAGENT_STATE_WALKING) {
        Vec3 onMesh;
        if (!query_.NearestInBox(ToVec(ag->npos), placement_, filter, startRef, onMesh)) {
            return NavPathStatus::PathInvalid;
        }
        const float p[3] = {onMesh.x, onMesh.y, onMesh.z};
        // Position, corridor and boundary change together: the corridor must start on a polygon
        // that exists, and the old boundary describes walls around the former spot.
        dtVcopy(ag->npos, p);
        ag->corridor.reset(startRef, p);
        ag->boundary.reset();
        ag->state = DT_CROWDAGENT_STATE_WALKING;
    }
    NavPolyRef endRef = 0;
    Vec3 goal;
    if (!query_.NearestInBox(target, placement_, filter, endRef, goal)) {
        // The old target is dropped too, so the agent does not walk on to its previous
        // destination.
        crowd_->resetMoveTarget(index);
        return NavPathStatus::PathInvalid;
    }
    Vec3 pathEnd;
    const int count = query_.FindPath(startRef, ToVec(ag->npos), endRef, goal, filter, path_.get(), pathEnd);
    if (count == 0) {
        crowd_->resetMoveTarget(index);
        return NavPathStatus::PathInvalid;
    }
    // Hand the finished plan to the crowd as if its own search had just completed.
    const float goalPos[3] = {goal.x, goal.y, goal.z};
    const float endPos[3] = {pathEnd.x, pathEnd.y, pathEnd.z};
    // This must come before the writes below: requestMoveTarget stores the target and marks it as
    // waiting for a search, and DT_CROWDAGENT_TARGET_VALID set afterwards stops Update from
    // running that search.
    crowd_->requestMoveTarget(index, endRef, goalPos);
    ag->corridor.setCorridor(endPos, path_.get(), count);
    ag->boundary.reset();
    ag->partial = path_[count - 1] != endRef;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplanTime = 0.0f;
    return ag->partial ? NavPathStatus::PathPartial : NavPathStatus::PathComplete;
}

void NavCrowd::Stop(int index) {
    if (crowd_ != nullptr && index >= 0) {
        crowd_->resetMoveTarget(index);
    }
}

void NavCrowd::Update(float dt) {
    if (crowd_ != nullptr && dt > 0.0f) {
        crowd_->update(dt, nullptr);
    }
}

bool NavCrowd::IsOnMesh(int index) const {
    const dtCrowdAgent* ag = crowd_ != nullptr && index >= 0 ? crowd_->getAgent(index) : nullptr;
    return ag != nullptr && ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavCrowd::HasTarget(int index) const {
    const dtCrowdAgent* ag = crowd_ != nullptr && index >= 0 ? crowd_->getAgent(index) : nullptr;
    // A target whose path is still being searched for counts, so this stays true while the crowd
    // re-plans.
    return ag != nullptr && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
           ag->targetState != DT_CROWDAGENT_TARGET_FAILED && ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

Vec3 NavCrowd::Position(int index) const {
    return ToVec(crowd_->getAgent(index)->npos);
}

Vec3 NavCrowd::Velocity(int index) const {
    return ToVec(crowd_->getAgent(index)->vel);
}

NavPathStatus NavCrowd::Status(int index) const {
    if (!HasTarget(index)) {
        return NavPathStatus::PathInvalid;
    }
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    // Complete when the path ends on the destination's polygon (also while the crowd re-plans).
    return ag->corridor.getLastPoly() == ag->targetRef ? NavPathStatus::PathComplete
                                                       : NavPathStatus::PathPartial;
}

// Kept routes are matched by polygon refs, first corner and end, not by the shape of the ground
// between, so a changed mesh must void them.
void NavCrowd::MeshChanged() {
    if (routes_ != nullptr) {
        for (int i = 0; i < kMaxAgents; ++i) {
            routes_[static_cast<size_t>(i)].known = false;
        }
    }
}

// Summed as the full corner path is: from the agent to the start corner, then corner to corner,
// and when the corners filled the buffer, on to the end.
float NavCrowd::RouteLength(const float* start, const float* end, const float* head, const float* corners,
                            int count) const {
    // corners leaves out the start corner that count includes: a count of 4 means head and three
    // more points. If a full buffer already finishes on the end, the extra stretch below adds
    // zero.
    float length = dtVdist(start, head);
    const float* previous = head;
    for (int i = 1; i < count; ++i) {
        const float* p = corners + (i - 1) * 3;
        length += dtVdist(previous, p);
        previous = p;
    }
    if (count == NavQuery::kMaxCorners) {
        length += dtVdist(previous, end);
    }
    return length;
}

// While an agent walks one straight leg, only the distance to its next corner changes. A short
// search for two corners finds that corner, and when it, the polygons from there on and the end
// match the kept route, the kept corners are summed without the full search.
float NavCrowd::Remaining(int index) {
    const float inf = std::numeric_limits<float>::infinity();
    if (!HasTarget(index)) {
        return inf;
    }
    const dtPathCorridor& c = crowd_->getAgent(index)->corridor;
    const float* start = c.getPos();
    const float* end = c.getTarget();
    const NavPolyRef* path = c.getPath();
    const int count = c.getPathCount();
    const dtNavMeshQuery* q = query_.raw();
    if (q == nullptr || count <= 0) {
        return inf;
    }
    // The start and the first corner after it.
    float head[6];
    NavPolyRef headRefs[2] = {0, 0};
    int n = 0;
    const dtStatus status = q->findStraightPath(start, end, path, count, head, nullptr, headRefs, &n, 2);
    if (dtStatusFailed(status) || n <= 0) {
        return inf;
    }
    if (n < 2 || headRefs[1] == 0 || (status & DT_PARTIAL_RESULT) != 0) {
        // The whole corner path: the end, or as far as the path could be followed.
        return RouteLength(start, end, head, head + 3, n);
    }
    // The first corner lies on the portal into headRefs[1]; placed by that polygon, which must
    // occur once on the path.
    int at = -1;
    // With 6 polygons and the match at 4, rest becomes 2. A ref found twice sets at back to -1,
    // and the route is then neither matched nor kept.
    for (int i = 1; i < count; ++i) {
        if (path[i] == headRefs[1]) {
            if (at >= 0) {
                at = -1;
                break;
            }
            at = i;
        }
    }
    Route& route = routes_[static_cast<size_t>(index)];
    NavPolyRef* polys = routePolys_.get() + static_cast<size_t>(index) * NavQuery::kMaxPathPolys;
    float* corners = routeCorners_.get() + static_cast<size_t>(index) * NavQuery::kMaxCorners * 3;
    const int rest = at >= 0 ? count - at : 0;
    // Bits are compared, so the smallest shift of the corner or the end is a miss. rest is
    // compared before polys because it tells how many refs the row holds.
    if (at >= 0 && route.known && route.firstRef == headRefs[1] && route.rest == rest &&
        std::memcmp(route.first, head + 3, sizeof(route.first)) == 0 &&
        std::memcmp(route.end, end, sizeof(route.end)) == 0 &&
        std::memcmp(polys, path + at, sizeof(NavPolyRef) * static_cast<size_t>(rest)) == 0) {
        return RouteLength(start, end, head, corners, route.corners);
    }
    // Worked out in full, and kept when it can be told again.
    float* all = query_.cornerScratch();
    n = 0;
    if (dtStatusFailed(
            q->findStraightPath(start, end, path, count, all, nullptr, nullptr, &n, NavQuery::kMaxCorners)) ||
        n <= 0) {
        route.known = false;
        return inf;
    }
    route.known = at >= 0 && n >= 2;
    if (route.known) {
        // The corner is saved from the short search because the next call compares it with that
        // search's result. The row keeps n - 1 corners, without the start corner: for n = 5 that
        // is 12 floats.
        std::memcpy(route.first, head + 3, sizeof(route.first));
        std::memcpy(route.end, end, sizeof(route.end));
        route.firstRef = headRefs[1];
        route.rest = rest;
        route.corners = n;
        std::memcpy(polys, path + at, sizeof(NavPolyRef) * static_cast<size_t>(rest));
        std::memcpy(corners, all + 3, sizeof(float) * 3 * static_cast<size_t>(n - 1));
    }
    return RouteLength(start, end, all, all + 3, n);
}

int NavCrowd::Corners(int index, Vec3* corners, int maxCorners) const {
    if (!HasTarget(index) || maxCorners <= 0) {
        return 0;
    }
    const dtPathCorridor& c = crowd_->getAgent(index)->corridor;
    const float* p = c.getPos();
    const float* t = c.getTarget();
    return query_.Corners({p[0], p[1], p[2]}, {t[0], t[1], t[2]}, c.getPath(), c.getPathCount(), corners,
                          maxCorners);
}

}  // namespace lr
