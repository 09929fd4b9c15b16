#pragma once
// Marks the main user-interface canvas of the game scene, so that world-anchored labels (dome
// prices) can find it and place themselves under it.
#include "platform/core/component.hpp"

namespace lr {

class MainCanvas final : public Component {
    LR_COMPONENT(MainCanvas)
public:
    bool WantsSteps() const override { return false; }
};

}  // namespace lr
