// The tween engine's per-frame update with 10,000 running value tweens: the frame budget and
// proof that a warmed engine allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/context.hpp"

#include "allocation_counter.hpp"

namespace {

void BM_TweenEngineUpdate(benchmark::State& state) {
    lr::Context context;
    lr::TweenEngine& engine = context.tweens();
    const auto count = static_cast<int>(state.range(0));
    engine.Reserve(static_cast<size_t>(count));
    float sink = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Long enough to run for the whole benchmark; the callback is what game tweens do.
        engine.Value(0.0f, 1.0f, 1.0e7f).setOnUpdate([&sink](float v) { sink += v; });
    }
    engine.Update(1.0f / 60.0f);  // warm
    const long before = g_allocations.load();
    for (auto _ : state) {
        engine.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(sink);
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["running"] = static_cast<double>(engine.RunningCount());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenEngineUpdate)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
