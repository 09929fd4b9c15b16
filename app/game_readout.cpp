#include "app/game_readout.hpp"

#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/input/floating_joystick.hpp"
#include "support/sound_manager.hpp"

namespace lr::app {

const FloatingJoystick* HumanJoystick() {
    const CrowdLeader* human = LootrunManager::instance() != nullptr ? LootrunManager::player() : nullptr;
    return human != nullptr ? human->joystick.Get() : nullptr;
}

float HumanJoystickRadius() {
    const FloatingJoystick* joystick = HumanJoystick();
    return joystick != nullptr ? joystick->radius : 100.0f;
}

std::vector<std::string> SoundClipWatch::TakeNew() {
    SoundManager* manager = SoundManager::instance();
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
