#include "app/game_readout.hpp"

#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/sound_manager.hpp"
#include "ui/scoreboard_element.hpp"

namespace lr::app {

const FloatingJoystick* HumanJoystick(Context& context) {
    const CrowdLeader* human = LootrunManager::player(context);
    return human != nullptr ? human->joystick.Get() : nullptr;
}

float HumanJoystickRadius(Context& context) {
    const FloatingJoystick* joystick = HumanJoystick(context);
    return joystick != nullptr ? joystick->radius : 100.0f;
}

int PlayerOfScoreboardRow(const GameObject* widget) {
    const LootrunManager* manager = widget != nullptr ? LootrunManager::instance(widget->context()) : nullptr;
    if (widget == nullptr || manager == nullptr) {
        return -1;
    }
    for (const Transform* t = &widget->transform(); t != nullptr; t = t->parent()) {
        const ScoreboardElement* row = t->gameObject().GetComponent<ScoreboardElement>();
        if (row == nullptr) {
            continue;
        }
        const UiText* name = row->nameDisplay.Get();
        for (const PlayerData& p : manager->playerDataList) {
            if (name != nullptr && name->text == p.name) {
                return p.id;
            }
        }
        return -1;
    }
    return -1;
}

std::vector<std::string> SoundClipWatch::TakeNew(Context& context) {
    SoundManager* manager = SoundManager::instance(context);
    if (manager == nullptr || seen_.Get() == manager) {
        return {};
    }
    seen_ = manager;
    std::vector<std::string> names;
    names.reserve(manager->soundData.size());
    for (const SoundData& record : manager->soundData) {
        names.push_back(record.clip);
    }
    return names;
}

}  // namespace lr::app
