#pragma once
// The HUD's typeface: a clear bold face when the system has one (ImGui's small built-in font
// otherwise), rasterised large because HUD texts are scaled down far more often than up. Both the
// window and the layout checks measure text with it.
#include <string_view>

struct ImFont;

#include "platform/core/math.hpp"

namespace lr::desktop {

// Adds the face to the current ImGui context's font atlas; call before any other face is added.
void LoadUiFont();
// A regular face of `size` pixels as ImGui's default font, for a tool's panels; the HUD keeps its
// own face (UiFont).
void LoadPanelFont(float size);
// The HUD's face: the first of the atlas (null outside an ImGui context or before the atlas has one).
ImFont* UiFont();
// Width and height in pixels of a line of text at a font size in pixels, in the current ImGui
// context's font.
Vec2 MeasureUiText(std::string_view text, float pixelSize);

}  // namespace lr::desktop
