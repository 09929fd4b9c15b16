/*
 * Colours the hint icons once at start and swaps the hint for the in-game interface when the
 * game-start event arrives.
 */
#include "ui/tutorial.hpp"

#include "match/lootrun_manager.hpp"

namespace lr {

void Tutorial::VisitFields(FieldVisitor& v) {
    Visit(v, "leaderIcon", leaderIcon);
    Visit(v, "crowdIcons", crowdIcons);
    Visit(v, "nonJoystickIG", nonJoystickIG);
}

void Tutorial::Start() {
    // Without a human leader the icons keep their authored colours, while the subscription and the
    // hiding below still take place.
    if (const RosterLeader* leader = LootrunManager::player(context())) {
        if (UiImage* icon = leaderIcon.Get()) {
            icon->color = leader->colors().playerColor;
        }
        for (const Ref<UiImage>& icon : crowdIcons) {
            if (UiImage* image = icon.Get()) {
                image->color = leader->colors().availableUnitColor;
            }
        }
    }
    LootrunManager::gameStart(context()).Subscribe(*this, [this] { OnGameStart(); });
    // Hiding happens here and its reversal in OnGameStart, both over the same list, so entries
    // should not be changed in between.
    for (const Ref<GameObject>& obj : nonJoystickIG) {
        if (GameObject* o = obj.Get()) {
            o->SetActive(false);
        }
    }
}

void Tutorial::OnGameStart() {
    gameObject().SetActive(false);
    for (const Ref<GameObject>& obj : nonJoystickIG) {
        if (GameObject* o = obj.Get()) {
            o->SetActive(true);
        }
    }
}

}  // namespace lr
