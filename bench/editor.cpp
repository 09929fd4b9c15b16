// What a designer waits for in lootrun edit on the shipped level: every change saves the level's
// text, checks that it loads again and reloads it, so a move, a regeneration of the city and an
// undo each cost about one load of the level. A change should feel immediate (well under a second).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/editor/level_editor.hpp"
#include "platform/core/scene.hpp"
#include "support/game_components.hpp"

namespace lr {
namespace {

namespace fs = std::filesystem;

// The shipped level, copied into a folder of its own so nothing touches the original.
class ShippedLevel {
public:
    ShippedLevel() {
        RegisterGameComponents();
        dir_ = fs::temp_directory_path() / ("lootrun-bench-editor-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::copy_file(fs::path(LOOTRUN_SOURCE_DIR) / "levels" / "game.json", dir_ / "game.json",
                      fs::copy_options::overwrite_existing);
        ok_ = editor_.Open((dir_ / "game.json").string(), error_);
    }
    ~ShippedLevel() { fs::remove_all(dir_); }
    ShippedLevel(const ShippedLevel&) = delete;
    ShippedLevel& operator=(const ShippedLevel&) = delete;

    // Selects `path`; false (with the reason given to the benchmark) when the level cannot serve.
    bool Select(benchmark::State& state, const char* path) {
        GameObject* obj = ok_ ? editor_.scene().FindByPath(path) : nullptr;
        if (obj == nullptr) {
            state.SkipWithError(ok_ ? (std::string("no object ") + path).c_str() : error_.c_str());
            return false;
        }
        editor_.SelectObject(obj);
        return true;
    }
    size_t ComponentOf(const std::string& type) {
        const editor::InspectedObject* o = editor_.Inspect();
        for (size_t i = 0; o != nullptr && i < o->components.size(); ++i) {
            if (o->components[i].type == type) {
                return i;
            }
        }
        return static_cast<size_t>(-1);
    }
    editor::LevelEditor& editor() { return editor_; }

private:
    fs::path dir_;
    editor::LevelEditor editor_;
    std::string error_;
    bool ok_ = false;
};

bool Kept(benchmark::State& state, const editor::ChangeReport& report) {
    if (!report.ok) {
        state.SkipWithError(report.error.c_str());
    }
    return report.ok;
}

void BM_MoveAnObject(benchmark::State& state) {
    ShippedLevel level;
    if (!level.Select(state, "Loot 0-1")) {
        return;
    }
    float x = 0.0f;
    for (auto _ : state) {
        x = x == 0.0f ? 0.5f : 0.0f;
        if (!Kept(state, level.editor().Move({x, 0.0f, 0.0f}))) {
            return;
        }
    }
}
BENCHMARK(BM_MoveAnObject)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RegenerateTheCity(benchmark::State& state) {
    ShippedLevel level;
    if (!level.Select(state, "City")) {
        return;
    }
    const size_t planner = level.ComponentOf("CityPlanner");
    for (auto _ : state) {
        if (!Kept(state, level.editor().RunCommand(planner, "UpdateCity"))) {
            return;
        }
    }
}
BENCHMARK(BM_RegenerateTheCity)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoAndRedo(benchmark::State& state) {
    ShippedLevel level;
    if (!level.Select(state, "Loot 0-1") || !Kept(state, level.editor().Move({0.5f, 0.0f, 0.0f}))) {
        return;
    }
    for (auto _ : state) {
        if (!level.editor().Undo() || !level.editor().Redo()) {
            state.SkipWithError("undo or redo failed");
            return;
        }
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_UndoAndRedo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace lr
