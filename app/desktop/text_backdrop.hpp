#pragma once
// What a HUD text is read against. A text on a nearly opaque image (a scoreboard row, a button)
// is read against that image; a world label against its dark pill; any other text is drawn with
// an outline, which is then what it is read against, whatever the city shows behind it.
#include "platform/core/math.hpp"

namespace lr {
class GameObject;
class UiText;
}  // namespace lr

namespace lr::desktop {

// A world label's pill: dark and nearly solid, so its white price reads over any pavement.
inline constexpr Color kLabelBackdrop{0.04f, 0.05f, 0.1f, 0.9f};
// The texts drawn on such pills over the city: a prop's value in gold, every other mark in white.
inline constexpr Color kMarkValueText{1.0f, 0.86f, 0.35f, 1.0f};
inline constexpr Color kMarkText{1.0f, 1.0f, 1.0f, 1.0f};
// Images at least this opaque count as a text's backdrop.
inline constexpr float kSolidBackdropAlpha = 0.85f;

struct TextBackground {
    Color color;    // translucent for a backdrop: what shows through it varies
    bool outlined;  // drawn with an outline of this colour
};

TextBackground BackgroundOf(const GameObject& textObject, const UiText& text, bool worldLabel);

}  // namespace lr::desktop
