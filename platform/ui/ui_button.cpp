#include "platform/ui/ui_button.hpp"

#include "platform/core/game_object.hpp"

namespace lr {

bool UiButton::Click() {
    if (!interactable || !IsActiveAndEnabled()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

void UiButton::VisitFields(FieldVisitor& v) {
    Visit(v, "interactable", interactable);
}

}  // namespace lr
