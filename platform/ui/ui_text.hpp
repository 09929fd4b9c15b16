#pragma once
// A text widget: a string drawn in one colour at a font size, aligned in its box. It holds state
// only; the front end draws it and headless runs and tests read it.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

enum class TextAlignment { Left, Center, Right };
LR_ENUM_NAMES(TextAlignment, "Left", "Center", "Right");

class UiText final : public Component {
    LR_COMPONENT(UiText)
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 36.0f;  // canvas units
    TextAlignment alignment = TextAlignment::Center;

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace lr
