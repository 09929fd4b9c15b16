#pragma once
// The HUD's typeface: a clear bold face when the system has one (ImGui's small built-in font
// otherwise), rasterised large because HUD texts are scaled down far more often than up. Both the
// window and the layout checks measure text with it.
#include <string_view>

#include "platform/core/math.hpp"

namespace lr::desktop {

// Adds the face to the current ImGui context's font atlas.
void LoadUiFont();
// Width and height in pixels of a line of text at a font size in pixels, in the current ImGui
// context's font.
Vec2 MeasureUiText(std::string_view text, float pixelSize);

}  // namespace lr::desktop
