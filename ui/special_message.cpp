/*
 * Runs a reward message as a chain of timed phases: PopInMessage resets the burst and grades the
 * sum, then appear, linger and vanish follow, each started when the one before completes. Update
 * works beside that chain, steered by the flags flashing and spawningEmojis, which the phases set
 * and clear. The stored rewardLevel ties both together: it decides the text and its colour, the
 * number of icons, the icon set and the cheer.
 */
#include "ui/special_message.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/simple_rotation.hpp"
#include "support/sound_manager.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"
#include "ui/in_game_ui.hpp"

namespace lr {

namespace {

// The icon sets of the low, middle and high reward levels.
constexpr size_t kIconSets = 3;

// Cheers of reward levels 1 to 4; other levels cheer nothing.
bool CheerFor(int level, SoundEffect& effect) {
    // The default case leaves effect untouched, so the caller may use it only when the result is
    // true.
    switch (level) {
        case 1:
            effect = SoundEffect::Cheer_1;
            return true;
        case 2:
            effect = SoundEffect::Cheer_2;
            return true;
        case 3:
            effect = SoundEffect::Cheer_3;
            return true;
        case 4:
            effect = SoundEffect::Cheer_4;
            return true;
        default:
            return false;
    }
}

}  // namespace

void SpecialMessage::VisitFields(FieldVisitor& v) {
    const FieldRules duration{.min = 0.0};
    Visit(v, "display", display);
    Visit(v, "scoreRange", scoreRange);
    Visit(v, "messages", messages);
    Visit(v, "colors", colors);
    Visit(v, "rainbow", rainbow);
    Visit(v, "rainbowFlashSpeed", rainbowFlashSpeed);
    Visit(v, "appearTime", appearTime, duration);
    Visit(v, "lingerTime", lingerTime, duration);
    Visit(v, "vanishTime", vanishTime, duration);
    Visit(v, "popInCurve", popInCurve);
    Visit(v, "gameUI", gameUI);
    Visit(v, "emojis", emojis);
    Visit(v, "minMaxHeight_0", minMaxHeight_0);
    Visit(v, "minMaxWidth_0", minMaxWidth_0);
    Visit(v, "minMaxHeight_1", minMaxHeight_1);
    Visit(v, "minMaxWidth_1", minMaxWidth_1);
    Visit(v, "minMaxRotationSpeed", minMaxRotationSpeed);
    Visit(v, "emojis_0", emojis_0);
    Visit(v, "emojis_1", emojis_1);
    Visit(v, "emojis_2", emojis_2);
    Visit(v, "emojiDelayTime", emojiDelayTime, duration);
}

std::string SpecialMessage::ValidationError() const {
    if (messages.empty()) {
        return "SpecialMessage.messages is empty: a reward message needs at least one text";
    }
    // Extra colours are accepted; two colours for three messages are not, as the top level would
    // have none of its own.
    if (colors.size() < messages.size()) {
        return fmt::format(
            "SpecialMessage.colors has {} entries for {} messages: each message needs a colour",
            colors.size(), messages.size());
    }
    // The order matches the field suffixes, so that index i in the error text names the right
    // field.
    const std::vector<std::string>* sets[kIconSets] = {&emojis_0, &emojis_1, &emojis_2};
    for (size_t i = 0; i < kIconSets; ++i) {
        if (sets[i]->empty()) {
            return fmt::format("SpecialMessage.emojis_{} is empty: each icon set needs at least one sprite",
                               i);
        }
    }
    return {};
}

void SpecialMessage::Start() {
    sideIdx = context().random().Value() > 0.5f ? 0 : 1;
    ScaleTo(0.0f);
    activeEmojis.reserve(emojis.size());  // a burst shows each authored emoji at most once
}

void SpecialMessage::ScaleTo(float s) {
    transform().SetLocalScale({s, s, s});
}

int SpecialMessage::RewardLevel(float score) const {
    if (messages.empty()) {
        return 0;
    }
    float p = 0.0f;
    // Equal bounds would divide by zero, so they leave p at 0 and every sum gets the lowest level.
    if (scoreRange.x != scoreRange.y) {
        p = Clamp01((score - scoreRange.x) / (scoreRange.y - scoreRange.x));
    }
    if (!std::isfinite(p)) {
        p = 0.0f;  // a non-finite sum grades as the lowest level
    }
    // With the range 100 to 500 and five messages, a sum of 300 gives p = 0.5 and 0.5 * 4 = level
    // 2. Sums outside the range are clamped to the first or last level.
    return RoundHalfEvenToInt(p * static_cast<float>(messages.size() - 1));
}

Color SpecialMessage::TextColor(int idx) const {
    if (idx >= 0 && static_cast<size_t>(idx) < colors.size()) {
        return colors[static_cast<size_t>(idx)];
    }
    // A level authored without its colour keeps the text's current colour.
    const UiText* text = display.Get();
    return text != nullptr ? text->color : Color{1.0f, 1.0f, 1.0f, 1.0f};
}

void SpecialMessage::PopInMessage(float score) {
    // The icons of the previous burst must be hidden before activeEmojis is cleared below, because
    // that list is what records which ones were shown. HideEmoji also stops a pop animation still
    // running on them.
    for (const Ref<PopUpEmoji>& e : activeEmojis) {
        if (PopUpEmoji* emoji = e.Get()) {
            emoji->HideEmoji();
        }
    }
    spawningEmojis = false;
    // Starting at half the delay shortens the wait for the first icon: with a delay of 0.2 the
    // timer begins at 0.1 and needs just over 0.1 seconds more, while later icons need the full
    // 0.2.
    emojiTimer = emojiDelayTime * 0.5f;
    emojiIdx = 0;
    activeEmojis.clear();

    rewardLevel = RewardLevel(score);
    // Level 0 still releases one icon. Higher levels release as many as their number, up to the
    // authored count: level 3 gives three icons, or two if only two are authored.
    maxEmojiCount = rewardLevel < 1 ? 1 : std::min(rewardLevel, static_cast<int32_t>(emojis.size()));
    SoundManager::PlaySound(context(), SoundEffect::CashOut);
    if (UiText* text = display.Get()) {
        const auto level = static_cast<size_t>(rewardLevel);
        text->text = level < messages.size() ? messages[level] : std::string();
        text->color = TextColor(rewardLevel);
    }
    // With a single message, level 0 is also the top level and therefore flashes.
    flashing = rewardLevel >= static_cast<int32_t>(messages.size()) - 1;

    messageTween.Cancel(context().tweens());
    setTweenId(RunPhase(*this, appearTime, &SpecialMessage::AppearUpdate, &SpecialMessage::AppearComplete),
               messageTween);
}

void SpecialMessage::AppearUpdate(float t) {
    ScaleTo(popInCurve.Evaluate(t));
}

void SpecialMessage::AppearComplete() {
    // Icons start only once the text has fully appeared; until then Update leaves emojiTimer
    // alone.
    spawningEmojis = true;
    AfterWhileAlive(*this, lingerTime, &SpecialMessage::EndLinger);
}

void SpecialMessage::EndLinger() {
    // The cash count-up begins together with the vanish animation, not after it.
    if (InGameUI* hud = gameUI.Get()) {
        hud->UpdateCashCount();
    }
    playedSound = false;
    for (const Ref<PopUpEmoji>& e : activeEmojis) {
        if (PopUpEmoji* emoji = e.Get()) {
            emoji->PopOutEmoji();
        }
    }
    RunPhase(*this, vanishTime, &SpecialMessage::VanishUpdate, &SpecialMessage::VanishComplete);
}

void SpecialMessage::VanishUpdate(float t) {
    ScaleTo(popInCurve.Evaluate(1.0f - t));
}

void SpecialMessage::VanishComplete() {
    flashing = false;
    spawningEmojis = false;
    activeEmojis.clear();  // shown emojis stay as they are until a later message reuses them
}

void SpecialMessage::Update() {
    if (flashing) {
        // The product is taken in double before fmod reduces it, which keeps the flashing smooth
        // when the running time is large.
        const double s = context().time().time * static_cast<double>(rainbowFlashSpeed);
        const float wave = Clamp(static_cast<float>(std::fmod(s, 2.0)), 0.0f, 2.0f);
        // Folds the range 0 to 2 into a triangle wave, so the gradient runs forwards and then
        // backwards without a jump: 0.5 gives 0.5, 1 gives 1 and 1.5 gives 0.5 again. At speed 1 a
        // full cycle takes two seconds.
        const float w = 1.0f - std::fabs(wave - 1.0f);
        lerpingColor = rainbow.Evaluate(w);
        if (UiText* text = display.Get()) {
            text->color = lerpingColor;
        }
    }
    if (spawningEmojis) {
        emojiTimer += context().time().deltaTime;
        // At most one icon is released per frame, however long the frame was, because SpawnEmoji
        // sets the timer back to zero.
        if (emojiTimer > emojiDelayTime && emojiIdx < maxEmojiCount) {
            SpawnEmoji();
        }
    }
}

void SpecialMessage::SpawnEmoji() {
    emojiTimer = 0.0f;
    const auto idx = static_cast<size_t>(emojiIdx);
    // The index advances before the null check, so an empty slot uses up its turn instead of
    // holding back the icons after it.
    ++emojiIdx;
    // A burst never reaches past the authored emojis, even for the single emoji of level 0.
    PopUpEmoji* e = idx < emojis.size() ? emojis[idx].Get() : nullptr;
    if (e == nullptr) {
        return;
    }
    const std::string& sprite = GetEmojiIcon();
    if (UiImage* icon = e->icon.Get()) {
        icon->sprite = sprite;  // into the room the icon's name already has
    }
    e->transform().SetLocalPosition(GetEmojiPos());
    Random& random = context().random();
    const float r1 = random.Value();
    const float r2 = random.Value();
    float speed = minMaxRotationSpeed.x + (minMaxRotationSpeed.y - minMaxRotationSpeed.x) * r1;
    // The second draw picks the direction of spin, independently of the speed from the first.
    if (r2 > 0.5f) {
        speed = -speed;
    }
    if (SimpleRotation* rotator = e->rotator.Get()) {
        rotator->speed = speed;
    }
    activeEmojis.emplace_back(e);
    e->PopInEmoji();
    // One cheer serves the whole burst. The flag is also set when the level has no cheer, as with
    // level 0.
    if (!playedSound) {
        SoundEffect cheer{};
        if (CheerFor(rewardLevel, cheer)) {
            SoundManager::PlaySound(context(), cheer);
        }
        playedSound = true;
    }
}

Vec3 SpecialMessage::GetEmojiPos() {
    const Vec2 width = sideIdx == 0 ? minMaxWidth_0 : minMaxWidth_1;
    const Vec2 height = sideIdx == 0 ? minMaxHeight_0 : minMaxHeight_1;
    Random& random = context().random();
    const float r1 = random.Value();
    const float r2 = random.Value();
    // Flipping the side after each position makes consecutive icons alternate. The side carries
    // over between bursts; Start picks the first one at random.
    sideIdx = sideIdx == 0 ? 1 : 0;
    return {width.x + (width.y - width.x) * r1, height.x + (height.y - height.x) * r2, 0.0f};
}

const std::string& SpecialMessage::GetEmojiIcon() {
    const size_t levels = messages.size();
    const std::vector<std::string>* set = &emojis_0;
    if (levels > 1) {
        // With five messages, level 1 gives 0.25 and the low set, level 2 gives 0.5 and the middle
        // set, and levels 3 and 4 give 0.75 and 1 and the high set. A single message skips this,
        // since levels - 1 would be zero.
        const float q = std::min(static_cast<float>(rewardLevel) / static_cast<float>(levels - 1), 1.0f);
        if (q > 0.66f) {
            set = &emojis_2;
        } else if (q > 0.33f) {
            set = &emojis_1;
        }
    }
    if (set->empty()) {
        // The function returns a reference, so the empty string has to be static to outlive the
        // call.
        static const std::string kNoSprite;
        return kNoSprite;  // an empty icon set shows no sprite rather than reading outside the list
    }
    // The last sprite of a set is never chosen; a set of one always gives that one.
    const int pick = context().random().Range(0, static_cast<int>(set->size()) - 1);
    return (*set)[static_cast<size_t>(pick)];
}

}  // namespace lr
