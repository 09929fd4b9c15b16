#include "ui/game_launcher.hpp"

#include "platform/core/context.hpp"

namespace lr {

void GameLauncher::Start() {
    // Replaces the launcher at the end of this frame.
    context().LoadScene(kGameScene);
}

}  // namespace lr
