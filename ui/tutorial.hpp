#pragma once
// The overlay that waits for the player's first touch: a hint of a leader icon and crowd icons in
// the human player's colours. While it shows, the listed in-game interface objects stay hidden;
// when the level starts it hides itself and brings them back.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_image.hpp"

namespace lr {

class Tutorial final : public Component {
    LR_COMPONENT(Tutorial)
public:
    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    void OnGameStart();

    Ref<UiImage> leaderIcon;               // tinted with the human leader's own colour
    std::vector<Ref<UiImage>> crowdIcons;  // tinted with its crowd colour
    std::vector<Ref<GameObject>> nonJoystickIG;
};

}  // namespace lr
