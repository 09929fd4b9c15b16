// Navigation on a 100 x 100 m city: baking its mesh, and eight computer leaders re-pathing across
// it in one navigation step (the step also steers and moves all eight).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/nav/nav_world.hpp"

// Counts heap allocations, to show that a warm step makes none. Sanitizer builds keep their own
// allocator and count nothing.
#include "allocation_counter.hpp"

namespace lr {
namespace {

constexpr float kCity = 100.0f;
constexpr int kBlocks = 10;        // blocks per side
constexpr float kBuilding = 7.0f;  // a block's building; the rest of the 10 m pitch is street
constexpr float kStep = 1.0f / 60.0f;

NavInputBox Box(const Vec3& center, const Vec3& size) {
    return {center, size * 0.5f, Quat::Identity()};
}

// The ground, a 10 x 10 grid of buildings with 4 m streets between them, and a row of dividers.
struct City {
    std::vector<NavInputBox> walkable{Box({0, -0.25f, 0}, {kCity, 0.5f, kCity})};
    std::vector<NavInputBox> blockers;
    City() {
        const float pitch = kCity / kBlocks;
        for (int r = 0; r < kBlocks; ++r) {
            for (int c = 0; c < kBlocks; ++c) {
                const float x = -kCity * 0.5f + pitch * (static_cast<float>(c) + 0.5f);
                const float z = -kCity * 0.5f + pitch * (static_cast<float>(r) + 0.5f);
                const float height = 4.0f + static_cast<float>((r * 7 + c * 3) % 5) * 2.0f;
                blockers.push_back(Box({x, height * 0.5f, z}, {kBuilding, height, kBuilding}));
            }
        }
        for (int i = 0; i < kBlocks - 1; ++i) {
            // Turned dividers along the city's southern edge.
            const float at = -kCity * 0.5f + pitch * static_cast<float>(i + 1);
            blockers.push_back(
                {{at, 0.5f, -kCity * 0.5f + 1.0f}, {1.0f, 0.5f, 0.2f}, Quat::Euler({0, 30, 0})});
        }
    }
};

void BM_BakeCity(benchmark::State& state) {
    const City city;
    Context context;
    NavWorld& world = NavWorld::Of(context);
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.Bake(city.walkable, city.blockers));
    }
    state.counters["tiles"] = world.TileCount();
    state.counters["polygons"] = world.PolygonCount();
}
BENCHMARK(BM_BakeCity)->Unit(benchmark::kMillisecond);

// The city with props carved into its streets and eight agents spread over it.
struct Match {
    Context context;
    NavWorld& world = NavWorld::Of(context);
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> corners;

    Match() {
        const City city;
        const float pitch = kCity / kBlocks;
        for (int i = 0; i < 60; ++i) {
            // Props at the side of the north-south streets, one per block.
            const float x = -kCity * 0.5f + pitch * static_cast<float>(1 + i % 9) + 1.0f;
            const float z = -kCity * 0.5f + pitch * (static_cast<float>(i / 9) + 0.5f);
            GameObject* prop = context.scene().CreateObject("Prop" + std::to_string(i));
            prop->transform().SetPosition({x, 0, z});
            auto* obstacle = prop->AddComponent<NavMeshObstacle>();
            obstacle->center = {0, 0.5f, 0};
            obstacle->size = {1, 1, 1};
        }
        world.Bake(city.walkable, city.blockers);
        // The outermost street crossings, and starts on crossings spread over the city.
        const float edge = kCity * 0.5f - pitch;
        corners = {{-edge, 0, -edge}, {edge, 0, edge}, {-edge, 0, edge}, {edge, 0, -edge}};
        for (int i = 0; i < 8; ++i) {
            GameObject* obj = context.scene().CreateObject("Leader" + std::to_string(i));
            const float along = -edge + pitch * static_cast<float>(i);
            obj->transform().SetPosition(i % 2 == 0 ? Vec3{along, 0, -edge + pitch}
                                                    : Vec3{-edge + pitch, 0, along});
            agents.push_back(obj->AddComponent<NavMeshAgent>());
        }
        world.Step(kStep);
    }

    // Every agent heads for a far corner of the city; flips between two sets of corners.
    void Retarget(int round) {
        for (size_t i = 0; i < agents.size(); ++i) {
            agents[i]->SetDestination(corners[(i + static_cast<size_t>(round)) % corners.size()]);
        }
    }
};

void BM_EightAgentsRepath(benchmark::State& state) {
    Match match;
    int round = 0;
    double length = 0.0;
    // Warm the buffers once.
    match.Retarget(round++);
    match.world.Step(kStep);
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        match.Retarget(round++);
        match.world.Step(kStep);
        length += match.agents[0]->remainingDistance();
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocationsBefore);
    state.counters["pathMetres"] = length / static_cast<double>(state.iterations());
    bool complete = true;
    for (const NavMeshAgent* a : match.agents) {
        complete = complete && a->pathStatus() == NavPathStatus::PathComplete;
    }
    state.counters["complete"] = complete ? 1 : 0;
}
BENCHMARK(BM_EightAgentsRepath)->Unit(benchmark::kMicrosecond);

// The same step without new destinations: steering and moving only, for comparison.
void BM_EightAgentsWalk(benchmark::State& state) {
    Match match;
    match.Retarget(0);
    match.world.Step(kStep);
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        match.world.Step(kStep);
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocationsBefore);
}
BENCHMARK(BM_EightAgentsWalk)->Unit(benchmark::kMicrosecond);

// The path search alone: eight corner paths across the city through the query for tools and bots.
void BM_EightPathQueries(benchmark::State& state) {
    Match match;
    std::vector<Vec3> corners;
    corners.reserve(256);
    size_t total = 0;
    // Warm the search once.
    match.world.CalculatePath(match.agents[0]->transform().position(), match.corners[0], corners);
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        for (size_t i = 0; i < match.agents.size(); ++i) {
            match.world.CalculatePath(match.agents[i]->transform().position(),
                                      match.corners[i % match.corners.size()], corners);
            total += corners.size();
        }
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocationsBefore);
    state.counters["cornersPerPath"] =
        static_cast<double>(total) / static_cast<double>(state.iterations() * 8);
}
BENCHMARK(BM_EightPathQueries)->Unit(benchmark::kMicrosecond);

// Lifting a prop: the hole is filled (its tiles rebuilt) and every agent re-plans, in one step.
void BM_LiftPropStep(benchmark::State& state) {
    Match match;
    match.Retarget(0);
    match.world.Step(kStep);
    NavMeshObstacle* prop = match.context.scene().FindRoot("Prop10")->GetComponent<NavMeshObstacle>();
    // Warm: the hole cut and filled once.
    for (int i = 0; i < 2; ++i) {
        prop->enabled = !prop->enabled;
        match.world.Step(kStep);
    }
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        prop->enabled = !prop->enabled;
        match.world.Step(kStep);
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocationsBefore);
}
BENCHMARK(BM_LiftPropStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr
