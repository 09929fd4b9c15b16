// One draw from a shuffle bag: constant time whatever the bag's size.
#include "match/shuffle_bag.hpp"

#include <benchmark/benchmark.h>

#include "platform/core/context.hpp"

namespace {

// Each benchmark fills a bag before timing starts, then times one Next call per iteration on the
// context's random source, keeping the result alive so the call is not optimised away.
void BM_ShuffleBagNext(benchmark::State& state) {
    lr::Context context;
    lr::ShuffleBag<int> bag;
    for (int i = 0; i < state.range(0); ++i) {
        bag.Add(i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bag.Next(context.random()));
    }
}
// Spans 2 to 1,048,576 entries, so a cost that grew with size would show.
BENCHMARK(BM_ShuffleBagNext)->Arg(2)->Arg(16)->Arg(1024)->Arg(65536)->Arg(1 << 20);

void BM_ShuffleBagNextVec3(benchmark::State& state) {
    lr::Context context;
    lr::ShuffleBag<lr::Vec3> bag;
    for (int i = 0; i < state.range(0); ++i) {
        bag.Add({static_cast<float>(i), 0.0f, 0.0f});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bag.Next(context.random()));
    }
}
BENCHMARK(BM_ShuffleBagNextVec3)->Arg(16)->Arg(65536);

}  // namespace
