#pragma once
// The result screen. Present but invisible from scene start; when the time-up banner hands over it
// fades its background in, slides the scoreboard rows in one at a time from the bottom, pops in the
// winner's row, the result text and the reset button, and only then lets the button reload the game.
// Each step starts from the completion of the previous step's tween.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/curve.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "ui/scoreboard_element.hpp"

namespace lr {

class EndingSequence final : public Component {
    LR_COMPONENT(EndingSequence)
public:
    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;
    // Creation: hides everything and binds the reset button.
    void Awake() override;

    // Starts the result screen (the banner calls it when its pop-out ends).
    void InitEndingSequence();
    // Reloads the game through the launcher scene.
    void ResetLevel();

    // The row sliding in now, counted from the bottom.
    int slideIdx() const { return shownRows_ - 1 - slideCount; }
    // Rows that take part in the slide: those with a player to show.
    int shownRows() const { return shownRows_; }

    // An empty string when the authored screen can run, else what is missing.
    std::string ValidationError() const override;

    // ---- Fields, in declaration order ----
    Ref<ScoreboardElement> firstPlace;
    std::vector<Ref<ScoreboardElement>> scoreBoard;  // row i shows place i + 2
    std::vector<Vec3> originalPositions;             // resting local positions, recorded at creation
    std::vector<Ref<Transform>> offstageAnchors;     // where each row waits before sliding in
    Curve popInCurve;
    Vec3 ogScale_firstPlace;
    Vec3 ogScale_button;
    Vec3 ogScale_resultText;
    Color ogColor_bg;
    Ref<UiButton> resetButton;
    Ref<UiText> resultText;
    Ref<UiImage> BG;
    float fadeInTime = 0.5f;
    float popInTime_firstPlace = 0.3f;
    float popInTime_text = 0.3f;
    float popInTime_button = 0.3f;
    float slideInTime = 1.0f;
    int32_t slideCount = 0;

private:
    void SlideInScoreBoard();
    void SlideInComplete();
    void PopInFirstPlace();
    void PopInText();
    void PopInButton();
    void EnableReset();
    template <typename Fn>
    void PopIn(float duration, Fn apply, void (EndingSequence::*next)());

    int shownRows_ = 0;
};

}  // namespace lr
