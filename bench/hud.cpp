// One frame of the interface while a level runs: the clock, a cash count-up, a crowd count-up and
// a flashing reward message all refresh their texts. A warm frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/ui/hud_fixture.hpp"
#include "ui/special_message.hpp"

// Counts heap allocations, to show that a warm frame makes none. Sanitizer builds keep their own
// allocator and count nothing.
#include "allocation_counter.hpp"

namespace lr {
namespace {

void BM_HudFrame(benchmark::State& state) {
    test::UiTestWorld world;
    world.context.time().fixedStep = 1.0f / 60.0f;
    world.SetRoster(
        {test::Player(0, "YOU", 0.0f), test::Player(1, "Ada", 0.0f), test::Player(2, "Bo", 0.0f)});
    world.manager->levelTime = 1e9f;
    test::Hud hud(world, 3);
    hud.ui->pulseTime = 1e6f;  // the count-ups run for the whole benchmark
    auto* message = world.Child("Message")->AddComponent<SpecialMessage>();
    message->display = world.Text("Display", &message->gameObject());
    message->messages = {"Nice", "Great", "Super"};
    message->colors = {Color{1, 1, 1, 1}, Color{1, 1, 0, 1}, Color{1, 0, 1, 1}};
    message->rainbow.colorKeys = {{Color{1, 0, 0, 1}, 0.0f}, {Color{0, 0, 1, 1}, 1.0f}};
    message->appearTime = 1e6f;  // the top level keeps flashing
    world.context.RunFrame();

    LootrunManager::levelInProgress(world.context) = true;
    world.SetCrowd(40);
    LootrunManager::playerGetsGuy(world.context).Invoke(40);
    world.manager->playerDataList[0].cashCount = 1e6f;
    hud.ui->UpdateCashCount();
    message->PopInMessage(message->scoreRange.y);
    world.context.RunFrames(120);  // warm: text buffers and tween slots have their sizes

    const long before = g_allocations.load();
    for (auto _ : state) {
        world.context.RunFrame();
    }
    const long made = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0) {
        state.SkipWithError("a warm interface frame allocated");
    }
    benchmark::DoNotOptimize(hud.cash->text.data());
}
BENCHMARK(BM_HudFrame);

}  // namespace
}  // namespace lr
