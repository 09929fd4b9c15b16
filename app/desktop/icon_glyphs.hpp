#pragma once
// The level names its icons (an image's sprite) rather than shipping pictures: "circle_coin",
// "circle_guy", "emoji_circle_fire" and so on. This draws a small, recognisable glyph for each name
// from plain shapes, tinted with the image's colour.
#include <imgui.h>

#include <string_view>

#include "platform/core/math.hpp"

namespace lr::desktop {

enum class IconGlyph {
    Box,  // no known name: a plain rounded box
    Disc,
    Coin,
    Figure,
    Leader,
    FaceSmile,
    FaceGrin,
    FaceMoney,
    FaceParty,
    ThumbsUp,
    Star,
    Fire,
    Crown,
    MoneyBag,
    Bolt,  // speed
};

// The glyph a sprite name stands for. Emoji names ("emoji_...") that are not known still draw as a
// smiling face; other names with "circle" in them draw as a plain disc.
IconGlyph GlyphOf(std::string_view sprite);

// Draws the glyph centred at centre, size pixels across, with every colour multiplied by tint.
void DrawIconGlyph(ImDrawList& dl, IconGlyph glyph, const ImVec2& centre, float size, const Color& tint);

}  // namespace lr::desktop
