#pragma once
// A button widget: runs its click handlers when pressed while interactable. The front end, bots
// and tests press it through Click(). It holds state only.
#include "platform/core/component.hpp"
#include "platform/core/game_event.hpp"

namespace lr {

class UiButton final : public Component {
    LR_COMPONENT(UiButton)
public:
    // A button that is not interactable ignores presses.
    bool interactable = true;
    // Click handlers, run in the order they subscribed; a handler whose owner is gone is skipped.
    GameEvent<> onClick;

    // Presses the button. Runs the handlers and returns true only when the press counts: the
    // button is interactable and its object active and the component enabled.
    bool Click();
    // Whether a press now would count (what Click checks), for tools that only look.
    bool Responds() const;

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace lr
