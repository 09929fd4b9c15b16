#include "app/game_session.hpp"

#include <unistd.h>

#include <array>
#include <filesystem>

#include "app/process_heap.hpp"
#include "app/scene_contract.hpp"
#include "platform/input/input.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "platform/nav/nav_world.hpp"
#include "support/game_components.hpp"

namespace lr::app {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableFolder() {
    std::array<char, 4096> buf{};
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? fs::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path() : fs::path();
}

}  // namespace

std::string BuildCacheFolder() {
    // build/<kind>/app/lootrun or build/<kind>/bench/bench_x: the build tree is the folder with
    // CMake's cache in it. An installed copy keeps no files.
    std::error_code ec;
    fs::path dir = ExecutableFolder();
    for (int up = 0; up < 3 && !dir.empty(); ++up) {
        if (fs::exists(dir / "CMakeCache.txt", ec)) {
            return (dir / "cache").string();
        }
        dir = dir.parent_path();
    }
    return {};
}

namespace {

// One kind of kept work inside the build tree's cache folder, or empty when there is none.
std::string CacheFolderFor(const char* kind) {
    const std::string cache = BuildCacheFolder();
    return cache.empty() ? cache : (fs::path(cache) / kind).string();
}

}  // namespace

std::string DefaultLevelDir() {
    fs::path dir = ExecutableFolder();
    if (!dir.empty()) {
        // build/<kind>/app/lootrun: the project root is three levels up; an installed copy may
        // keep its levels one or two levels up.
        for (int up = 0; up < 5 && !dir.empty(); ++up) {
            if (fs::exists(dir / "levels" / "build.json")) {
                return (dir / "levels").string();
            }
            dir = dir.parent_path();
        }
    }
    return std::string(LOOTRUN_SOURCE_DIR) + "/levels";
}

GameSession::GameSession() = default;

GameSession::~GameSession() {
    context_.reset();
    source_.reset();
}

bool GameSession::Boot(const SessionOptions& options, std::string& error) {
    PrepareProcessHeap();
    RegisterGameComponents();
    const std::string dir = options.levelDir.empty() ? DefaultLevelDir() : options.levelDir;
    const std::string buildFile = (fs::path(dir) / "build.json").string();
    if (!fs::is_directory(dir)) {
        error = dir + ": no such level directory";
        return false;
    }
    auto source = std::make_shared<FileSceneSource>();
    source->checkStampFolder = CacheFolderFor("levels");
    if (!source->Open(buildFile, error)) {
        return false;
    }
    if (source->SceneCount() < 2) {
        error = buildFile + ": the scene list needs the launcher scene and the game scene";
        return false;
    }
    // Check every scene before the game starts, so a broken or unplayable level stops the run at
    // once: each is held to its place in the list (a launcher, then a game that can be played).
    source->sceneContract = ScenePositionFault;
    if (!source->CheckScenes(error)) {
        return false;
    }
    return Boot(options, std::move(source), error);
}

bool GameSession::Boot(const SessionOptions& options, std::shared_ptr<FileSceneSource> levels,
                       std::string& error) {
    PrepareProcessHeap();
    RegisterGameComponents();
    context_ = std::make_unique<Context>();
    context_->random().Seed(options.seed);
    NavWorld::Of(*context_).SetBakeCacheFolder(CacheFolderFor("nav"));
    source_ = std::move(levels);
    context_->SetSceneSource(source_);
    if (!context_->LoadSceneNow(0)) {
        error = context_->lastLoadError();
        return false;
    }
    return true;
}

void FeedInput(Context& context, const InputFrame& input, const Vec2* screenPosition) {
    Input& in = Input::Of(context);
    in.SetPointer(input.held, input.pressed,
                  screenPosition != nullptr ? *screenPosition : in.pointerPosition());
    in.SetAxisOverride({input.h, input.v});
}

void GameSession::Step(const InputFrame& input, const Vec2* screenPosition) {
    FeedInput(*context_, input, screenPosition);
    context_->RunFrame();
}

uint64_t GameSession::frame() const {
    return context_ ? context_->time().frameCount : 0;
}

}  // namespace lr::app
