#pragma once
// A small in-code game scene for the interface tests: a match manager with a hand-made roster, a
// disabled human leader whose crowd size the test sets, a sound manager whose clips are named
// after their effects (so the recorded plays read as effect names), and widget helpers.
#include <string>
#include <vector>

#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/sound_manager.hpp"

namespace lr::test {

inline Color Shade(float v) {
    return {v, v * 0.5f, 1.0f - v, 1.0f};
}

inline PlayerColor ColorSet(int id) {
    const float base = 0.1f * static_cast<float>(id + 1);
    return {"Set" + std::to_string(id), Shade(base), Shade(base + 0.01f), Shade(base + 0.02f)};
}

inline PlayerData Player(int id, std::string name, float cash) {
    return {id, ColorSet(id), std::move(name), cash};
}

class UiTestWorld {
public:
    // Time steps of a power of two keep tween times exact, so step counts can be predicted.
    static constexpr float kStep = 0.125f;

    UiTestWorld() {
        context.time().fixedStep = kStep;
        Scene& scene = context.scene();
        scene.BeginLoad();
        auto* sounds = scene.CreateObject("Sounds")->AddComponent<SoundManager>();
        for (const std::string_view name : EnumNames<SoundEffect>::names) {
            SoundData record;
            record.clip = std::string(name);
            record.effect = static_cast<SoundEffect>(sounds->soundData.size());
            sounds->soundData.push_back(record);
        }
        GameObject* leaderObject = scene.CreateObject("Player");
        leader = leaderObject->AddComponent<CrowdLeader>();
        leader->enabled = false;  // the tests move its crowd size by hand
        manager = scene.CreateObject("Manager")->AddComponent<LootrunManager>();
        manager->leaders.emplace_back(leader);
        manager->playerCashAddDelay = 1e6f;  // the tests bank by hand
        canvas = scene.CreateObject("Canvas");
        scene.EndLoad();
    }

    // Replaces the roster; player 0 is the human player, its colours go to the leader.
    void SetRoster(std::vector<PlayerData> roster) {
        manager->playerDataList = std::move(roster);
        if (!manager->playerDataList.empty()) {
            leader->playerColor = manager->playerDataList.front().colors;
        }
    }
    void SetCrowd(int count) { leader->myCrowd.resize(static_cast<size_t>(count)); }
    // The human player's cash as the manager banks it: pending amount and banked total.
    void Bank(float amount) {
        manager->playerDataList.at(0).cashCount += amount;
        LootrunManager::playerCashToAdd(context) = amount;
        LootrunManager::playerBanksCash(context).Invoke(amount);
        LootrunManager::playerCashToAdd(context) = 0.0f;
        LootrunManager::cashOutTimer(context) = 0.0f;
        LootrunManager::changeCashAmount(context).Invoke(0);
    }
    void Collect(float pendingTotal) {
        LootrunManager::playerCashToAdd(context) = pendingTotal;
        LootrunManager::cashOutTimer(context) = 0.0f;
        LootrunManager::playerGetsCash(context).Invoke(pendingTotal);
    }

    UiText* Text(const std::string& name, GameObject* parent = nullptr) {
        return Child(name, parent)->AddComponent<UiText>();
    }
    UiImage* Image(const std::string& name, GameObject* parent = nullptr) {
        return Child(name, parent)->AddComponent<UiImage>();
    }
    GameObject* Child(const std::string& name, GameObject* parent = nullptr) {
        return context.scene().CreateObject(name, &(parent != nullptr ? parent : canvas)->transform());
    }

    // Clip names played since the last call.
    std::vector<std::string> TakePlays() {
        std::vector<std::string> names;
        NullAudioBackend* recorder = Audio::Of(context).recorder();
        if (recorder != nullptr) {
            for (const RecordedPlay& play : recorder->plays()) {
                names.push_back(play.clip);
            }
            recorder->Clear();
        }
        return names;
    }

    Context context;
    LootrunManager* manager = nullptr;
    CrowdLeader* leader = nullptr;
    GameObject* canvas = nullptr;
};

inline float ScaleX(const Component& c) {
    return c.transform().localScale().x;
}

}  // namespace lr::test
