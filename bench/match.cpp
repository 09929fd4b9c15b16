// Whole matches. The shipped level booted through the launcher and played to its end by the
// autopilot (scene loads included), with its peak memory from a separate run of `lootrun sim`;
// and a crowded city of 16 leaders and 500 props at 2,000, 4,000 and 8,000 figures, frame by
// frame, with the growth of the frame cost as the figure count doubles.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "allocation_counter.hpp"
#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "app/match_report.hpp"
#include "bench/scaled_level.hpp"

extern char** environ;

namespace lr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kMatchSeed = 3;
constexpr int kWarmFrames = 120;      // starting crowds settle, computer leaders pick targets
constexpr int kMeasuredFrames = 600;  // ten seconds of play

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The default match: boot, launcher, game scene, the whole level to the time-up; with the heap
// blocks its level frames ask for once warm (per frame, and the share of frames that ask at all).
void BM_DefaultMatch(benchmark::State& state) {
    uint64_t frames = 0;
    uint64_t levelFrames = 0;
    uint64_t warmFrames = 0;
    uint64_t allocatingFrames = 0;
    long warmAllocations = 0;
    double total = 0.0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        app::GameSession session;
        std::string error;
        if (!session.Boot({"", kMatchSeed}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        app::AutopilotDriver driver(kMatchSeed);
        app::MatchReporter reporter(session.context());
        app::LevelResult result;
        app::LevelRun run;
        reporter.BeginLevel(run);
        app::LevelStep step = app::LevelStep::Running;
        while (step == app::LevelStep::Running) {
            // Heap blocks asked for in the level's frames once it has warmed up.
            const bool warm = run.framesRun >= kWarmFrames;
            const long before = g_allocations.load(std::memory_order_relaxed);
            step = reporter.StepLevel(session, driver, run, result, error);
            if (warm) {
                const long asked = g_allocations.load(std::memory_order_relaxed) - before;
                warmAllocations += asked;
                warmFrames += 1;
                allocatingFrames += asked > 0 ? 1 : 0;
            }
        }
        if (step != app::LevelStep::Ended) {
            state.SkipWithError(error.c_str());
            return;
        }
        frames = session.frame();
        levelFrames = result.frames;
        total += Seconds(Clock::now() - t0);
    }
    const double perMatch = total / static_cast<double>(state.iterations());
    state.counters["warm_allocs_per_frame"] =
        static_cast<double>(warmAllocations) / static_cast<double>(std::max<uint64_t>(warmFrames, 1));
    state.counters["warm_frames_allocating"] =
        static_cast<double>(allocatingFrames) / static_cast<double>(std::max<uint64_t>(warmFrames, 1));
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["level_frames"] = static_cast<double>(levelFrames);
    state.counters["match_s"] = perMatch;
    state.counters["fps"] = static_cast<double>(frames) / perMatch;
    // Game seconds played per wall-clock second (60 frames a game second).
    state.counters["x_realtime"] = static_cast<double>(frames) / 60.0 / perMatch;
}
BENCHMARK(BM_DefaultMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Peak resident memory of `lootrun sim` playing the default match in a process of its own.
void BM_DefaultMatchPeakMemory(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string seed = std::to_string(kMatchSeed);
        char binary[] = LOOTRUN_BINARY;
        char sim[] = "sim";
        char seedFlag[] = "--seed";
        char json[] = "--json";
        char* argv[] = {binary, sim, seedFlag, const_cast<char*>(seed.c_str()), json, nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, binary, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("cannot start lootrun sim");
            return;
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lootrun sim failed");
            return;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_DefaultMatchPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One frame of the crowded city; the argument is the figure count.
void BM_ScaledFrame(benchmark::State& state) {
    bench::ScaledLevel city(static_cast<int>(state.range(0)));
    if (!city.baked) {
        state.SkipWithError("the navigation mesh did not bake");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) {
        city.Frame();
    }
    const long allocationsBefore = g_allocations.load(std::memory_order_relaxed);
    const size_t logBefore = city.level.context.log().Lines().size();
    for (auto _ : state) {
        city.Frame();
    }
    const long allocations = g_allocations.load(std::memory_order_relaxed) - allocationsBefore;
    const std::vector<LogLine>& log = city.level.context.log().Lines();
    state.counters["log_lines"] = static_cast<double>(log.size() - logBefore);
    if (log.size() > logBefore) {
        state.SetLabel("last log line: " + log.back().text);
    }
    state.counters["figures"] = static_cast<double>(city.Figures());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScaledFrame)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kMeasuredFrames);

// Mean frame cost of the crowded city at a figure count, over the same stretch of play.
double MeanFrameSeconds(int figures) {
    bench::ScaledLevel city(figures);
    for (int i = 0; i < kWarmFrames; ++i) {
        city.Frame();
    }
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kMeasuredFrames; ++i) {
        city.Frame();
    }
    return Seconds(Clock::now() - t0) / kMeasuredFrames;
}

// The same, in a child process of its own: a city built where a smaller one was just torn down
// gets its objects scattered over that one's freed memory, which would charge the larger count
// for the order of the runs rather than for its figures. -1 when the child fails.
double MeanFrameSecondsFresh(int figures) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1.0;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const double seconds = MeanFrameSeconds(figures);
        const bool sent = write(fds[1], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    double seconds = -1.0;
    if (child < 0 || read(fds[0], &seconds, sizeof seconds) != static_cast<ssize_t>(sizeof seconds)) {
        seconds = -1.0;
    }
    close(fds[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return seconds;
}

// Twice the figures should cost at most 2.2 times as much a frame. The machine may be shared:
// other work on it slows a run down by a different amount each time, never speeds it up, so each
// count is measured in several rounds, taken in turn, and its least disturbed round is the one
// compared.
constexpr int kGrowthRounds = 5;

void BM_FigureGrowth(benchmark::State& state) {
    constexpr int kCounts[] = {2000, 4000, 8000};
    double best[3] = {0.0, 0.0, 0.0};
    for (auto _ : state) {
        for (int round = 0; round < kGrowthRounds; ++round) {
            for (size_t i = 0; i < 3; ++i) {
                const double seconds = MeanFrameSecondsFresh(kCounts[i]);
                if (seconds <= 0.0) {
                    state.SkipWithError("a measuring child process failed");
                    return;
                }
                best[i] = round == 0 ? seconds : std::min(best[i], seconds);
            }
        }
    }
    state.counters["ms_2000"] = best[0] * 1e3;
    state.counters["ms_4000"] = best[1] * 1e3;
    state.counters["ms_8000"] = best[2] * 1e3;
    state.counters["ratio_4000_2000"] = best[1] / best[0];
    state.counters["ratio_8000_4000"] = best[2] / best[1];
}
BENCHMARK(BM_FigureGrowth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace lr
