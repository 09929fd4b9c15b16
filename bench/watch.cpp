// What a viewer of lootrun watch waits for: reading a whole match for its timeline when the window
// opens, and a jump back, which plays the match again from its first frame to the moment asked
// for (the worst case is the result screen). Both should stay within a few seconds; a window shows
// progress past a third of a second.
#include <benchmark/benchmark.h>

#include <string>

#include "app/watch/match_playback.hpp"

namespace lr {
namespace {

app::WatchOptions Options() {
    app::WatchOptions o;
    o.session.seed = 3;
    return o;
}

void BM_ReadTheWholeMatch(benchmark::State& state) {
    uint64_t frames = 0;
    for (auto _ : state) {
        app::MatchPlayback playback;
        std::string error;
        if (!playback.Open(Options(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        frames += playback.lastFrame();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadTheWholeMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JumpBackFromTheEndAndOnToTheEnd(benchmark::State& state) {
    app::MatchPlayback playback;
    std::string error;
    if (!playback.Open(Options(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // From the first frame to the result screen: what the longest jump back costs.
        if (!playback.JumpTo(0, error) || !playback.JumpTo(playback.lastFrame(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(playback.lastFrame() * static_cast<uint64_t>(state.iterations())),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JumpBackFromTheEndAndOnToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lr
