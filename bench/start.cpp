// Start-up: from nothing to the first frame of the game scene, the way `lootrun sim` and
// `lootrun play` get there (boot with the check of every scene, the launcher, the game scene's load
// and its navigation bake). Each start runs in a child process of its own, so it meets the cold
// heap and the caches of a fresh process rather than the ones an earlier start warmed. The cost of
// starting the executable itself (loading it and its libraries) is measured apart, on `lootrun
// --help`: the two add up to process start to first level frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/game_session.hpp"

extern char** environ;

namespace lr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kSeed = 3;
// The launcher asks for the game scene in its first frame; the game scene loads at that frame's end.
constexpr int kMaxFramesToGameScene = 10;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Start {
    double seconds = -1.0;
    // Pages the start touched for the first time: each costs the kernel a fault.
    long pageFaults = 0;
};

// Boots a session and runs frames until one has run in the game scene; the seconds that took, or
// -1 when the game scene never came.
Start BootToFirstLevelFrame() {
    const long faults0 = MinorFaults();
    const Clock::time_point t0 = Clock::now();
    app::GameSession session;
    std::string error;
    if (!session.Boot({"", kSeed}, error)) {
        return {};
    }
    const uint64_t launcher = session.context().scenesLoaded();
    for (int i = 0; i < kMaxFramesToGameScene; ++i) {
        const bool inGameScene = session.context().scenesLoaded() > launcher;
        session.Step({});
        if (inGameScene) {
            return {Seconds(Clock::now() - t0), MinorFaults() - faults0};
        }
    }
    return {};
}

// Runs fn in a forked child and hands back what it measured; seconds -1 when the child fails.
template <typename Fn>
Start InChild(Fn fn) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Start value = fn();
        const bool sent = write(fds[1], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    Start value;
    if (child < 0 || read(fds[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
        value = {};
    }
    close(fds[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return value;
}

// Other work on a shared machine only ever slows a start down, so the least disturbed of the
// repeats is reported beside the mean.
void BM_BootToFirstLevelFrame(benchmark::State& state) {
    double best = 0.0;
    double total = 0.0;
    long faults = 0;
    for (auto _ : state) {
        const Start start = InChild(BootToFirstLevelFrame);
        if (start.seconds <= 0.0) {
            state.SkipWithError("the game scene did not come up");
            return;
        }
        state.SetIterationTime(start.seconds);
        best = total == 0.0 ? start.seconds : std::min(best, start.seconds);
        total += start.seconds;
        faults += start.pageFaults;
    }
    state.counters["best_ms"] = best * 1e3;
    state.counters["mean_ms"] = total * 1e3 / static_cast<double>(state.iterations());
    state.counters["page_faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BootToFirstLevelFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Starting and ending the executable with nothing to do: loading it and its shared libraries.
void BM_ProcessStartAndExit(benchmark::State& state) {
    double best = 0.0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char binary[] = LOOTRUN_BINARY;
        char help[] = "--help";
        char* argv[] = {binary, help, nullptr};
        const Clock::time_point t0 = Clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, binary, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("lootrun --help failed");
            return;
        }
        const double seconds = Seconds(Clock::now() - t0);
        state.SetIterationTime(seconds);
        best = best == 0.0 ? seconds : std::min(best, seconds);
    }
    state.counters["best_ms"] = best * 1e3;
}
BENCHMARK(BM_ProcessStartAndExit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
}  // namespace lr
