#pragma once
// The heads-up display of a running level: the clock, the human player's banked cash and crowd
// size as counters that count to their new values with a pulse, a floating label with the cash
// collected but not yet banked, and the live scoreboard. Apart from the clock it only reacts to
// the match manager's events; it hides itself when the level ends.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/curve.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/tween_id.hpp"
#include "ui/scoreboard_element.hpp"

namespace lr {

class SpecialMessage;

class InGameUI final : public Component {
    LR_COMPONENT(InGameUI)
public:
    // Which entry of addCashColors the pending label takes.
    static constexpr size_t kGainColor = 0;
    static constexpr size_t kLossColor = 1;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // The human player's pending cash changed to `pending`.
    void AddCash(float pending);
    void AddUpdate(float t);
    // `banked` was banked: a large sum shows the reward message, which counts it in later.
    void ShowMessage(float banked);
    // Counts the cash counter up to the banked total and flies the label into it.
    void UpdateCashCount();
    // The human's free crowd is now `crowd`: the counter counts to it.
    void UpdateGuyCount(int crowd);

    // An empty string when the authored HUD can run, else what is missing.
    std::string ValidationError() const override;

    // ---- Fields, in declaration order ----
    Ref<UiText> timerText;
    Ref<UiText> cashCount;
    Ref<UiText> guyCount;
    Ref<UiText> addedCash;
    Ref<UiImage> guyIcon;
    Curve pulseCurve;  // blend toward pulseMagnitude, clamped to [0, 1]
    Curve popInCurve;  // label scale when it first shows, unclamped
    float pulseMagnitude = 1.2f;
    float pulseTime = 0.3f;
    float fromCash = 0.0f;
    float toCash = 0.0f;
    float fromGuys = 0.0f;
    float toGuys = 0.0f;
    TweenID cashTween;  // the label tween or the cash count-up: one handle serves both
    TweenID guyTween;
    std::vector<Ref<ScoreboardElement>> scoreBoard;  // row 0 at the top
    bool addedCashActive = false;
    Ref<Transform> addCashToAnchor;
    Vec3 addCashOriginalPosition;
    std::vector<Color> addCashColors;  // [0] positive pending amount, [1] otherwise
    Ref<SpecialMessage> specialMessage;
    float previousValue = 0.0f;

private:
    void TimeString(std::string& out) const;
    void CashUpdate(float t);
    void CashComplete();
    void GuyUpdate(float t);
    void GuyComplete();
    void UpdateScoreboard();
    void OnGameEnd();
    float PulseScale(float t) const;
    void SetCashText(float amount);
    void SetGuyText(int count);

    std::vector<const PlayerData*> standings_;  // the scoreboard's order, kept for its room
};

}  // namespace lr
