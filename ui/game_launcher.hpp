#pragma once
// The only component of the launcher scene. The application starts there, and the result
// screen's reset returns there, so every level starts the same way: the launcher hands straight
// over to the game scene.
#include "platform/core/component.hpp"

namespace lr {

class GameLauncher final : public Component {
    LR_COMPONENT(GameLauncher)
public:
    // Build list positions of the two scenes.
    static constexpr size_t kLauncherScene = 0;
    static constexpr size_t kGameScene = 1;

    void Start() override;
};

}  // namespace lr
