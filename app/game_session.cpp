#include "app/game_session.hpp"

#include <unistd.h>

#include <array>
#include <filesystem>

#include "app/scene_contract.hpp"
#include "platform/input/input.hpp"
#include "platform/level/file_scene_source.hpp"
#include "platform/level/level_file.hpp"
#include "support/game_components.hpp"

namespace lr::app {

namespace fs = std::filesystem;

std::string DefaultLevelDir() {
    std::array<char, 4096> buf{};
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n > 0) {
        // build/<kind>/app/lootrun: the project root is three levels up; an installed copy may
        // keep its levels one or two levels up.
        fs::path dir = fs::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path();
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
    RegisterGameComponents();
    const std::string dir = options.levelDir.empty() ? DefaultLevelDir() : options.levelDir;
    const std::string buildFile = (fs::path(dir) / "build.json").string();
    if (!fs::is_directory(dir)) {
        error = dir + ": no such level directory";
        return false;
    }
    auto source = std::make_shared<FileSceneSource>();
    if (!source->Open(buildFile, error)) {
        return false;
    }
    if (source->SceneCount() < 2) {
        error = buildFile + ": the scene list needs the launcher scene and the game scene";
        return false;
    }
    // Check every scene before the game starts, so a broken or unplayable level stops the run at
    // once.
    for (size_t i = 0; i < source->SceneCount(); ++i) {
        if (!CheckBuildListScene(source->scenePaths()[i], i, error)) {
            return false;
        }
    }
    context_ = std::make_unique<Context>();
    context_->random().Seed(options.seed);
    source_ = source;
    context_->SetSceneSource(source_);
    if (!context_->LoadSceneNow(0)) {
        error = context_->lastLoadError();
        return false;
    }
    return true;
}

void GameSession::Step(const InputFrame& input, const Vec2* screenPosition) {
    Input& in = Input::Of(*context_);
    in.SetPointer(input.held, input.pressed,
                  screenPosition != nullptr ? *screenPosition : in.pointerPosition());
    in.SetAxisOverride({input.h, input.v});
    context_->RunFrame();
}

uint64_t GameSession::frame() const {
    return context_ ? context_->time().frameCount : 0;
}

}  // namespace lr::app
