/*
 * Runs a button's click handlers only after the same check that Responds offers to callers who
 * must not trigger them.
 */
#include "platform/ui/ui_button.hpp"

#include "platform/core/game_object.hpp"

namespace lr {

bool UiButton::Responds() const {
    return interactable && IsActiveAndEnabled();
}

bool UiButton::Click() {
    if (!Responds()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

void UiButton::VisitFields(FieldVisitor& v) {
    Visit(v, "interactable", interactable);
}

}  // namespace lr
