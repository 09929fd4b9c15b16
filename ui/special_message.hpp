#pragma once
// The reward message for a large banked sum: grades the sum into a reward level, pops that
// level's text in in its colour (the top level flashes through a rainbow), releases a burst of
// emojis at alternating sides with a cheer, lingers, lets the HUD count the cash in, and vanishes.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/curve.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/tween_id.hpp"
#include "ui/pop_up_emoji.hpp"

namespace lr {

class InGameUI;

class SpecialMessage final : public Component {
    LR_COMPONENT(SpecialMessage)
public:
    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // Called by the HUD when a sum of at least scoreRange.x is banked.
    void PopInMessage(float score);
    // The reward level of a sum: 0 (lowest) to messages.size() - 1.
    int RewardLevel(float score) const;
    Color TextColor(int idx) const;

    // An empty string when the authored message can be shown, else what is missing.
    std::string ValidationError() const override;

    // ---- Fields, in declaration order ----
    Ref<UiText> display;
    int32_t currentIdx = 0;
    Vec2 scoreRange{100.0f, 500.0f};
    std::vector<std::string> messages;  // one per reward level, lowest first
    std::vector<Color> colors;          // text colour per reward level
    Color lerpingColor;
    ColorGradient rainbow;
    float rainbowFlashSpeed = 1.0f;
    bool flashing = false;
    float appearTime = 0.3f;
    float lingerTime = 1.0f;
    float vanishTime = 0.3f;
    Curve popInCurve;
    TweenID messageTween;
    Ref<InGameUI> gameUI;
    std::vector<Ref<PopUpEmoji>> emojis;
    Vec2 minMaxHeight_0;
    Vec2 minMaxWidth_0;
    Vec2 minMaxHeight_1;
    Vec2 minMaxWidth_1;
    Vec2 minMaxRotationSpeed;
    std::vector<std::string> emojis_0;  // icon sprites for low, middle and high levels
    std::vector<std::string> emojis_1;
    std::vector<std::string> emojis_2;
    std::vector<Ref<PopUpEmoji>> activeEmojis;
    float emojiDelayTime = 0.2f;
    float emojiTimer = 0.0f;
    bool spawningEmojis = false;
    bool playedSound = false;
    int32_t emojiIdx = 0;
    int32_t sideIdx = 0;
    int32_t maxEmojiCount = 0;
    int32_t rewardLevel = 0;

private:
    void AppearUpdate(float t);
    void AppearComplete();
    void EndLinger();
    void VanishUpdate(float t);
    void VanishComplete();
    void SpawnEmoji();
    Vec3 GetEmojiPos();
    const std::string& GetEmojiIcon();
    void ScaleTo(float s);
};

}  // namespace lr
