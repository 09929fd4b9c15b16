#pragma once
// An image widget: a named sprite of the level data tinted with a colour, optionally filled only
// in part (radial rings, bars). Whether it draws is the component's `enabled` flag, saved with the
// level like every component's. It holds state only; the front end draws it and headless runs and
// tests read it.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class UiImage final : public Component {
    LR_COMPONENT(UiImage)
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite;         // icon name in the level data; empty draws a plain coloured box
    Vec2 size{100.0f, 100.0f};  // canvas units, before the object's scale

    float fillAmount() const { return fillAmount_; }
    // Fraction of the image drawn, kept in [0, 1] (a ring that overshoots stays full).
    void SetFillAmount(float amount);

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace lr
