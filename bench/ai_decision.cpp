// A computer leader's decision (one ray, one sphere overlap, scoring) and a full re-target (the
// decision plus the destination search on the navigation mesh), with a city's worth of props in
// sight. A stuck leader makes one re-target per frame, so this is its per-frame cost.
#include <benchmark/benchmark.h>

#include "tests/carry/test_level.hpp"

namespace lr {
namespace {

struct DecisionLevel {
    explicit DecisionLevel(int props) {
        level.Begin();
        level.Ground();
        level.Manager();
        ai = level.ComputerLeader({0, 0, 0}, 8);
        level.MakePit({0, 0, 25});
        level.Dome({-6, 0, 6}, Upgrade::Guys);
        const int side = 1 + static_cast<int>(std::sqrt(static_cast<float>(props)));
        for (int i = 0; i < props; ++i) {
            const float x = -9.0f + 18.0f * static_cast<float>(i % side) / static_cast<float>(side);
            const float z = -9.0f + 18.0f * static_cast<float>(i / side) / static_cast<float>(side);
            level.Prop({x + 0.5f, 0, z + 0.5f}, 1 + i % 4, 10.0f, 0.6f);
        }
        level.End();
        level.Bake();
        level.AddPlayer(ai, 1);
        level.StartLevel();
        level.context.RunFrames(2);
    }
    test::TestLevel level;
    AILeader* ai = nullptr;
};

void BM_FindObjectOfInterest(benchmark::State& state) {
    DecisionLevel d(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.ai->FindObjectOfInterest());
    }
}
BENCHMARK(BM_FindObjectOfInterest)->Arg(8)->Arg(64)->Arg(256);

void BM_FindNavMeshTarget(benchmark::State& state) {
    DecisionLevel d(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        d.ai->FindNavMeshTarget();
        benchmark::DoNotOptimize(d.ai->targetPos);
    }
}
BENCHMARK(BM_FindNavMeshTarget)->Arg(8)->Arg(64);

}  // namespace
}  // namespace lr
