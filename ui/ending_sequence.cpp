/*
 * Plays the result screen as a chain of phases in which each one names the method that runs when
 * it ends. InitEndingSequence fills the rows and starts the fade; SlideInScoreBoard and
 * SlideInComplete then call each other once per row, with slideCount as their shared counter,
 * before three pops lead to EnableReset. Awake has to run first, because it records the resting
 * positions and scales that the later phases animate back to. A missing widget is skipped without
 * breaking the chain, so the button is still reached.
 */
#include "ui/ending_sequence.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/tween_phase.hpp"
#include "ui/game_launcher.hpp"

namespace lr {

// The recorded positions and scales and slideCount are left out, because Awake works them out
// afresh.
void EndingSequence::VisitFields(FieldVisitor& v) {
    const FieldRules duration{.min = 0.0};
    Visit(v, "firstPlace", firstPlace);
    Visit(v, "scoreBoard", scoreBoard);
    Visit(v, "offstageAnchors", offstageAnchors);
    Visit(v, "popInCurve", popInCurve);
    Visit(v, "ogColor_bg", ogColor_bg);
    Visit(v, "resetButton", resetButton);
    Visit(v, "resultText", resultText);
    Visit(v, "BG", BG);
    Visit(v, "fadeInTime", fadeInTime, duration);
    Visit(v, "popInTime_firstPlace", popInTime_firstPlace, duration);
    Visit(v, "popInTime_text", popInTime_text, duration);
    Visit(v, "popInTime_button", popInTime_button, duration);
    Visit(v, "slideInTime", slideInTime, duration);
}

// Returns the first fault it finds. The lengths must match because row i waits at anchor i.
std::string EndingSequence::ValidationError() const {
    if (offstageAnchors.size() != scoreBoard.size()) {
        return fmt::format("EndingSequence.offstageAnchors has {} entries for {} scoreboard rows",
                           offstageAnchors.size(), scoreBoard.size());
    }
    // An absent row counts as valid, in line with the null checks in the phases.
    const auto check = [](const ScoreboardElement* row) {
        return row ? row->ValidationError() : std::string();
    };
    if (std::string error = check(firstPlace.Get()); !error.empty()) {
        return "EndingSequence.firstPlace: " + error;
    }
    for (size_t i = 0; i < scoreBoard.size(); ++i) {
        if (std::string error = check(scoreBoard[i].Get()); !error.empty()) {
            return fmt::format("EndingSequence.scoreBoard[{}]: {}", i, error);
        }
    }
    return {};
}

// Every resting value is read before it is overwritten: a scale recorded after the zeroing would
// be zero, and the pop would never show anything.
void EndingSequence::Awake() {
    if (UiImage* bg = BG.Get()) {
        bg->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    originalPositions.clear();
    for (size_t i = 0; i < scoreBoard.size(); ++i) {
        ScoreboardElement* row = scoreBoard[i].Get();
        // A missing row still adds an entry, so that index i means the same row in both lists.
        originalPositions.push_back(row ? row->transform().localPosition() : Vec3{});
        // A row without an anchor stays at its resting place, and its slide then covers no
        // distance.
        if (row != nullptr && i < offstageAnchors.size() && offstageAnchors[i]) {
            row->transform().SetLocalPosition(offstageAnchors[i]->localPosition());
        }
    }
    const Vec3 zero{};
    if (UiButton* button = resetButton.Get()) {
        ogScale_button = button->transform().localScale();
        button->transform().SetLocalScale(zero);
    }
    if (ScoreboardElement* winner = firstPlace.Get()) {
        ogScale_firstPlace = winner->transform().localScale();
        winner->transform().SetLocalScale(zero);
    }
    if (UiText* text = resultText.Get()) {
        ogScale_resultText = text->transform().localScale();
        text->transform().SetLocalScale(zero);
    }
    if (UiButton* button = resetButton.Get()) {
        // The click handler is bound from the start, but the button stays inert until EnableReset,
        // at the very end of the chain.
        button->interactable = false;
        button->onClick.Subscribe(*this, [this] { ResetLevel(); });
    }
    slideCount = 0;
}

void EndingSequence::InitEndingSequence() {
    const std::vector<PlayerData> standings = LootrunManager::GetOrderedList(context());
    // Rows beyond the roster (a level with fewer start positions than authored players) keep
    // hidden and take no part in the slide; a roster longer than the rows shows the rows there are.
    const size_t others = standings.empty() ? 0 : standings.size() - 1;
    // With three rows, two players give min(1, 3) = 1, and the last two rows are switched off
    // below; five players give min(4, 3) = 3, and the fifth place is not shown.
    shownRows_ = static_cast<int>(std::min(others, scoreBoard.size()));
    for (size_t i = 0; i < standings.size(); ++i) {
        // The winner has a row of its own, so place i in the standings goes to scoreBoard[i - 1].
        // Places beyond the last row get null and are skipped.
        ScoreboardElement* row =
            i == 0 ? firstPlace.Get() : (i - 1 < scoreBoard.size() ? scoreBoard[i - 1].Get() : nullptr);
        if (row != nullptr) {
            row->UpdateScoreboardElement(static_cast<int>(i), standings[i], true);
        }
    }
    for (size_t i = others; i < scoreBoard.size(); ++i) {
        if (ScoreboardElement* row = scoreBoard[i].Get()) {
            row->gameObject().SetActive(false);
        }
    }
    if (!standings.empty()) {
        const PlayerData& winner = standings.front();
        if (UiText* text = resultText.Get()) {
            text->color = winner.colors.availableUnitColor;
            // Player 0 gets the second-person form, and the others get the third person.
            text->text = fmt::format("{} {}", winner.name, winner.id == 0 ? "WIN!" : "WINS!");
        }
    }

    // All four channels grow together from the transparent black set in Awake; at half time each
    // has half its target value.
    const auto fadeIn = [](EndingSequence& me, float t) {
        if (UiImage* bg = me.BG.Get()) {
            const float c = Clamp01(t);
            const Color& to = me.ogColor_bg;
            bg->color = Color{to.r * c, to.g * c, to.b * c, to.a * c};
        }
    };
    RunPhase(*this, fadeInTime, fadeIn, &EndingSequence::SlideInScoreBoard);
}

// Takes the rows from the bottom up: with three of them, slideIdx gives 2, 1 and 0 on successive
// calls.
void EndingSequence::SlideInScoreBoard() {
    const int idx = slideIdx();
    if (idx < 0) {
        PopInFirstPlace();  // no row to slide (a one-player level)
        return;
    }
    const auto row = static_cast<size_t>(idx);
    ScoreboardElement* element = scoreBoard[row].Get();
    if (element == nullptr) {
        // A missing row counts as arrived at once; returning without this call would end the chain
        // here and leave the button disabled.
        SlideInComplete();
        return;
    }
    // slideInTime is for all rows together: 1 second over three rows gives each about 0.33. The
    // division is sound because an index of zero or more means at least one shown row.
    const float share = slideInTime / static_cast<float>(shownRows_);
    WhileAlive(*this, context().tweens().MoveLocal(element->gameObject(), originalPositions[row], share),
               NoStep{}, &EndingSequence::SlideInComplete);
}

void EndingSequence::SlideInComplete() {
    const int c = slideCount;
    slideCount = c + 1;
    // c is the number of rows finished before this one. With three rows, 0 and 1 start the next
    // slide and 2 moves on to the winner.
    if (c >= shownRows_ - 1) {
        PopInFirstPlace();  // the top row has arrived
    } else {
        SlideInScoreBoard();
    }
}

// Hands apply the curve's value instead of the raw time. The value is not clamped, so a curve that
// rises above 1 overshoots, and the widget ends at its recorded size only if the curve ends at 1.
template <typename Fn>
void EndingSequence::PopIn(float duration, Fn apply, void (EndingSequence::*next)()) {
    RunPhase(
        *this, duration, [apply](EndingSequence& me, float t) { apply(me, me.popInCurve.Evaluate(t)); },
        next);
}

void EndingSequence::PopInFirstPlace() {
    PopIn(
        popInTime_firstPlace,
        [](EndingSequence& s, float k) {
            if (auto* w = s.firstPlace.Get()) {
                w->transform().SetLocalScale(s.ogScale_firstPlace * k);
            }
        },
        &EndingSequence::PopInText);
}

void EndingSequence::PopInText() {
    PopIn(
        popInTime_text,
        [](EndingSequence& s, float k) {
            if (auto* w = s.resultText.Get()) {
                w->transform().SetLocalScale(s.ogScale_resultText * k);
            }
        },
        &EndingSequence::PopInButton);
}

// The last pop. The button takes clicks only once it has finished, so the game cannot be reloaded
// halfway through the sequence.
void EndingSequence::PopInButton() {
    PopIn(
        popInTime_button,
        [](EndingSequence& s, float k) {
            if (auto* w = s.resetButton.Get()) {
                w->transform().SetLocalScale(s.ogScale_button * k);
            }
        },
        &EndingSequence::EnableReset);
}

void EndingSequence::EnableReset() {
    if (UiButton* button = resetButton.Get()) {
        button->interactable = true;
    }
}

void EndingSequence::ResetLevel() {
    context().LoadScene(GameLauncher::kLauncherScene);
}

}  // namespace lr
