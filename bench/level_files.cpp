// Loading and saving the shipped game scene (a generated city of 400 tiles as template
// instances), and a larger generated city to show how loading grows with the tile count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/context.hpp"
#include "platform/level/authoring.hpp"
#include "platform/level/field_edit.hpp"
#include "platform/level/json_syntax.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_json.hpp"
#include "support/game_components.hpp"

namespace {

std::string GameScene() {
    std::ifstream in(std::string(LOOTRUN_SOURCE_DIR) + "/levels/game.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game scene with its city regenerated at `blocks` x `blocks` blocks.
std::string CityOf(int blocks) {
    lr::RegisterGameComponents();
    lr::Context ctx;
    std::string error;
    lr::LoadLevelText(ctx, GameScene(), "game.json", error, lr::LevelLoadOptions{.editMode = true});
    lr::GameObject* city = ctx.scene().FindByPath("City");
    lr::Component* planner = city != nullptr ? city->components().back().get() : nullptr;
    if (planner != nullptr) {
        lr::AuthoringContext actx(ctx);
        const auto* cmd = lr::AuthoringRegistry::Global().Find(planner->TypeName(), "UpdateCity");
        if (!lr::SetAuthoredField(ctx, *planner, "rows", std::to_string(blocks), error) ||
            !lr::SetAuthoredField(ctx, *planner, "columns", std::to_string(blocks), error) ||
            cmd == nullptr || !cmd->run(*planner, actx)) {
            std::fprintf(stderr, "cannot regenerate the city: %s %s\n", error.c_str(), actx.error().c_str());
        }
    }
    std::string text;
    lr::SaveLevelText(ctx, text, error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return text;
}

void BM_LoadLevel(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? GameScene() : CityOf(static_cast<int>(state.range(0)));
    lr::RegisterGameComponents();
    lr::LevelStats stats;
    for (auto _ : state) {
        lr::Context ctx;
        std::string error;
        if (!lr::LoadLevelText(ctx, text, "game.json", error, lr::LevelLoadOptions{.editMode = true},
                               &stats)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["objects"] = static_cast<double>(stats.objects);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// 0 is the shipped game scene; the others regenerate its city at n x n blocks of 10 x 10 tiles.
BENCHMARK(BM_LoadLevel)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// What the syntax check before every parse costs, beside the JSON library's parse of the same
// text (the shipped game scene): the check is one more pass over the text.
void BM_CheckJsonSyntax(benchmark::State& state) {
    const std::string text = GameScene();
    for (auto _ : state) {
        lr::JsonSyntaxFault fault;
        if (!lr::CheckJsonSyntax(text, lr::kMaxLevelJsonDepth, fault)) {
            state.SkipWithError(fault.what.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CheckJsonSyntax)->Unit(benchmark::kMillisecond);

void BM_ParseJsonLibrary(benchmark::State& state) {
    const std::string text = GameScene();
    for (auto _ : state) {
        const lr::LevelJson doc = lr::LevelJson::parse(text);
        benchmark::DoNotOptimize(&doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJsonLibrary)->Unit(benchmark::kMillisecond);

void BM_SaveLevel(benchmark::State& state) {
    lr::RegisterGameComponents();
    lr::Context ctx;
    std::string error;
    if (!lr::LoadLevelText(ctx, GameScene(), "game.json", error, lr::LevelLoadOptions{.editMode = true})) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        std::string text;
        lr::SaveLevelText(ctx, text, error);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SaveLevel)->Unit(benchmark::kMillisecond);

}  // namespace
