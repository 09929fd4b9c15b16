#pragma once
// Legibility arithmetic for interface texts, after the WCAG 2 definitions: relative luminance of an
// sRGB colour, the contrast ratio of two colours (1 to 21; 4.5 is the bar for normal text), a
// translucent colour over what lies behind it, and the outline a text is drawn with where nothing
// solid lies behind it.
#include "platform/core/math.hpp"

namespace lr::contrast {

// The level of contrast every interface text meets against what is drawn behind it.
inline constexpr float kMinimumRatio = 4.5f;

float RelativeLuminance(const Color& c);
// Alpha is ignored: composite translucent colours first.
float Ratio(const Color& a, const Color& b);
// fg with its alpha over an opaque bg.
Color Over(const Color& fg, const Color& bg);
// The weaker contrast of text over a translucent backdrop, whatever the scene shows through it
// (tried over black and over white).
float WorstRatioOverScene(const Color& text, const Color& backdrop);
// How different two colours look: the distance of their CIELAB points (CIE76 delta E; about 2 is
// just noticeable, 20 and more reads as another colour). Alpha is ignored.
float Difference(const Color& a, const Color& b);
// Chroma (colourfulness, 0 for a grey) and hue angle in degrees of a colour in CIE LCh. Two
// colourful colours of nearly one hue read as "the same colour" even at quite other lightnesses.
float Chroma(const Color& c);
float HueDegrees(const Color& c);
// The angle between two hues, 0 to 180 degrees.
float HueDistance(const Color& a, const Color& b);
// The outline for a text of that colour: near-black for a light text, near-white for a dark one,
// always at least kMinimumRatio from the text.
Color OutlineFor(const Color& text);

}  // namespace lr::contrast
