/*
 * Keeps the HUD in step with the match: Start shows the current values and subscribes to
 * LootrunManager's events, the handlers animate the changes, and Update redraws just the timer.
 * Cash passes through two stages, AddCash for the pending sum in the floating label and
 * UpdateCashCount for the banked total in the counter. Both use cashTween, so starting one cancels
 * the other, while the crowd counter has guyTween and can run beside them. The addedCashActive
 * flag links the stages: it tells whether the label is already up and should pulse instead of pop
 * in.
 */
#include "ui/in_game_ui.hpp"

#include <array>
#include <iterator>

#include <fmt/format.h>

#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/cash_text.hpp"
#include "support/sound_manager.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"
#include "ui/special_message.hpp"
#include "ui/time_string.hpp"

namespace lr {

namespace {

Vec3 Uniform(float s) {
    return {s, s, s};
}

// A counter shows whole amounts: halves go to the even neighbour, and -0 reads as 0.
float Whole(float v) {
    // Under IEEE rules -0 + 0 is +0, and other values are unchanged by the addition. Without it,
    // -0.3 would round to -0 and could show a minus sign.
    return RoundHalfEven(v) + 0.0f;
}

}  // namespace

void InGameUI::VisitFields(FieldVisitor& v) {
    Visit(v, "timerText", timerText);
    Visit(v, "cashCount", cashCount);
    Visit(v, "guyCount", guyCount);
    Visit(v, "addedCash", addedCash);
    Visit(v, "guyIcon", guyIcon);
    Visit(v, "pulseCurve", pulseCurve);
    Visit(v, "popInCurve", popInCurve);
    Visit(v, "pulseMagnitude", pulseMagnitude);
    // One duration serves the label, the cash count-up and the crowd counter alike.
    Visit(v, "pulseTime", pulseTime, FieldRules{.min = 0.0});
    Visit(v, "scoreBoard", scoreBoard);
    Visit(v, "addCashToAnchor", addCashToAnchor);
    Visit(v, "addCashColors", addCashColors);
    Visit(v, "specialMessage", specialMessage);
}

std::string InGameUI::ValidationError() const {
    // kLossColor is the highest index AddCash reads, so the list has to be longer than that.
    // Missing rows below are passed over, as UpdateScoreboard does.
    if (addCashColors.size() <= kLossColor) {
        return fmt::format("InGameUI.addCashColors needs {} colours (gain, loss), has {}", kLossColor + 1,
                           addCashColors.size());
    }
    for (size_t i = 0; i < scoreBoard.size(); ++i) {
        if (const ScoreboardElement* row = scoreBoard[i].Get()) {
            if (std::string error = row->ValidationError(); !error.empty()) {
                return fmt::format("InGameUI.scoreBoard[{}]: {}", i, error);
            }
        }
    }
    return {};
}

void InGameUI::Start() {
    SetCashText(LootrunManager::playerCashCount(context()));
    if (UiText* timer = timerText.Get()) {
        TimeString(timer->text);
    }
    SetGuyText(LootrunManager::playerCrowdCount(context()));

    LootrunManager::playerGetsCash(context()).Subscribe(*this, [this](float pending) { AddCash(pending); });
    LootrunManager::playerGetsGuy(context()).Subscribe(*this, [this](int crowd) { UpdateGuyCount(crowd); });
    LootrunManager::playerBanksCash(context()).Subscribe(*this,
                                                         [this](float banked) { ShowMessage(banked); });
    LootrunManager::changeCashAmount(context()).Subscribe(*this, [this] { UpdateScoreboard(); });
    LootrunManager::gameEnd(context()).Subscribe(*this, [this] { OnGameEnd(); });

    if (UiImage* icon = guyIcon.Get()) {
        // Without a player leader the icon keeps its authored colour.
        if (const RosterLeader* leader = LootrunManager::player(context())) {
            icon->color = leader->colors().availableUnitColor;
        }
    }
    if (UiText* label = addedCash.Get()) {
        // Recorded before any animation moves the label; AddCash puts it back here and CashUpdate
        // starts from here.
        addCashOriginalPosition = label->transform().localPosition();
        label->transform().SetLocalScale(Uniform(0.0f));
    }
    // The subscription above reports only later changes, so the first standings are drawn by hand.
    UpdateScoreboard();
}

void InGameUI::Update() {
    // Outside a running level the timer keeps the last text it was given.
    if (LootrunManager::levelInProgress(context())) {
        if (UiText* timer = timerText.Get()) {
            TimeString(timer->text);
        }
    }
}

void InGameUI::TimeString(std::string& out) const {
    WriteTimeString(LootrunManager::timeRemaining(context()), out);
}

float InGameUI::PulseScale(float t) const {
    return 1.0f + (pulseMagnitude - 1.0f) * Clamp01(pulseCurve.Evaluate(t));
}

void InGameUI::SetCashText(float amount) {
    if (UiText* text = cashCount.Get()) {
        // Formatting on the stack and assigning into the existing string lets it reuse its
        // storage, as this runs on every step of a count-up.
        std::array<char, 64> buffer{};
        text->text.assign(buffer.data(), WriteCashText(amount, buffer));
    }
}

void InGameUI::SetGuyText(int count) {
    if (UiText* text = guyCount.Get()) {
        text->text.clear();
        fmt::format_to(std::back_inserter(text->text), "{}", count);
    }
}

void InGameUI::AddCash(float pending) {
    // A collection during a count-up shows the counter's target at once.
    if (cashTween.isTweening(context().tweens())) {
        // The test is also true while the label's own pop runs, since that uses cashTween too. In
        // both cases the label counts as shown, so AddUpdate will pulse it.
        SetCashText(toCash);
        addedCashActive = true;
    }
    UiText* label = addedCash.Get();
    if (label != nullptr) {
        // A count-up that was cut short may have left the label on its way to the anchor.
        label->transform().SetLocalPosition(addCashOriginalPosition);
    }
    // Has to come after the isTweening test above, which could no longer see the running tween.
    cashTween.Cancel(context().tweens());
    if (label != nullptr) {
        // Zero is treated like a loss: loss colour and no plus sign. If the list is too short, the
        // label keeps the colour it had.
        const size_t colorIdx = pending > 0.0f ? kGainColor : kLossColor;
        if (colorIdx < addCashColors.size()) {
            label->color = addCashColors[colorIdx];
        }
        label->text = pending > 0.0f ? "+" : "";
        label->text += CashText(pending);
        label->transform().SetLocalScale(Uniform(addedCashActive ? 0.0f : 1.0f));
    }
    // Only a rising sum makes a sound: going from 50 to 80 plays, going from 80 down to 20 is
    // silent. A pending sum of 250 gives a strength of 0.25, and from 1000 on it stays at 1.
    if (pending > previousValue) {
        // Larger pending sums sound louder and higher.
        const float v = Clamp01(pending / 1000.0f);
        SoundManager::PlaySound(context(), SoundEffect::ItemGet, SoundOptions::Shaped(v));
    }
    previousValue = pending;

    const auto popped = [](InGameUI& me) { me.addedCashActive = true; };
    // Keeps the tween in cashTween so that the next collection or banking can cancel it.
    setTweenId(RunPhase(*this, pulseTime, &InGameUI::AddUpdate, popped), cashTween);
}

void InGameUI::AddUpdate(float t) {
    UiText* label = addedCash.Get();
    if (label == nullptr) {
        return;
    }
    // The first collection since the last banking pops the label in; later ones pulse it.
    label->transform().SetLocalScale(Uniform(addedCashActive ? PulseScale(t) : popInCurve.Evaluate(t)));
}

// A sum equal to scoreRange.x already earns the message; a smaller one, or a HUD without a
// message, starts the count-up at once.
void InGameUI::ShowMessage(float banked) {
    SpecialMessage* message = specialMessage.Get();
    if (message != nullptr && banked >= message->scoreRange.x) {
        // The message counts the cash in itself once it has lingered.
        message->PopInMessage(banked);
    } else {
        UpdateCashCount();
    }
}

void InGameUI::UpdateCashCount() {
    // Closes the collection: the next one pops the label in afresh, and any positive sum is again
    // a rise that makes a sound.
    addedCashActive = false;
    previousValue = 0.0f;
    cashTween.Cancel(context().tweens());
    // Starts from the previous target, not from the number on screen. If a banking interrupts a
    // count from 100 to 150, the next one begins at 150.
    fromCash = toCash;
    toCash = LootrunManager::playerCashCount(context());

    setTweenId(RunPhase(*this, pulseTime, &InGameUI::CashUpdate, &InGameUI::CashComplete), cashTween);
}

void InGameUI::CashUpdate(float t) {
    const float c = Clamp01(t);
    // Halfway from 100 to 150 the counter shows 125. The clamp keeps it from running past the
    // target.
    SetCashText(Whole(fromCash + c * (toCash - fromCash)));
    if (UiText* counter = cashCount.Get()) {
        counter->transform().SetLocalScale(Uniform(PulseScale(t)));
    }
    if (UiText* label = addedCash.Get()) {
        const Transform* anchor = addCashToAnchor.Get();
        // Without an anchor the label shrinks where it stands; with one it reaches the anchor just
        // as its size reaches zero.
        const Vec3 target = anchor != nullptr ? anchor->localPosition() : addCashOriginalPosition;
        label->transform().SetLocalPosition(addCashOriginalPosition + (target - addCashOriginalPosition) * c);
        label->transform().SetLocalScale(Uniform(1.0f - c));
    }
}

void InGameUI::CashComplete() {
    // Reads the total again instead of using toCash, so a change during the animation is not lost.
    // The scale is reset because the pulse curve need not end at zero.
    SetCashText(LootrunManager::playerCashCount(context()));
    if (UiText* counter = cashCount.Get()) {
        counter->transform().SetLocalScale(Uniform(1.0f));
    }
}

// Works like the cash count-up: the running tween is dropped and the new one starts from the old
// target.
void InGameUI::UpdateGuyCount(int crowd) {
    guyTween.Cancel(context().tweens());
    fromGuys = toGuys;
    toGuys = static_cast<float>(crowd);

    setTweenId(RunPhase(*this, pulseTime, &InGameUI::GuyUpdate, &InGameUI::GuyComplete), guyTween);
}

void InGameUI::GuyUpdate(float t) {
    // Halves go to the even neighbour: from 3 to 6 at half time is 4.5, which shows as 4.
    SetGuyText(RoundHalfEvenToInt(fromGuys + Clamp01(t) * (toGuys - fromGuys)));
    if (UiText* counter = guyCount.Get()) {
        counter->transform().SetLocalScale(Uniform(PulseScale(t)));
    }
}

void InGameUI::GuyComplete() {
    // Shows the manager's present count, which may have moved on since the event that started the
    // tween.
    SetGuyText(LootrunManager::playerCrowdCount(context()));
    if (UiText* counter = guyCount.Get()) {
        counter->transform().SetLocalScale(Uniform(1.0f));
    }
}

void InGameUI::UpdateScoreboard() {
    // A member serves as the buffer, so its storage is kept between calls. It holds pointers, so
    // it is filled again before each use here.
    std::vector<const PlayerData*>& standings = standings_;
    LootrunManager::GetOrderedList(context(), standings);
    for (size_t i = 0; i < scoreBoard.size(); ++i) {
        ScoreboardElement* row = scoreBoard[i].Get();
        if (row == nullptr) {
            continue;
        }
        if (i < standings.size()) {
            row->UpdateScoreboardElement(static_cast<int>(i), *standings[i], false);
        } else {
            // The level has fewer players than rows (fewer start positions than authored players):
            // a row without a player stays hidden.
            row->gameObject().SetActive(false);
        }
    }
}

void InGameUI::OnGameEnd() {
    gameObject().SetActive(false);
}

}  // namespace lr
