#pragma once
// The HUD's typeface: a clear bold face when the system has one (ImGui's small built-in font
// otherwise), rasterised at a few sizes so that a text of any size is drawn from a face near it.
// Both the window and the layout checks measure text with it.
#include <string_view>

struct ImFont;

#include "platform/core/math.hpp"

namespace lr::desktop {

// Adds the faces to the current ImGui context's font atlas; call before any other face is added.
void LoadUiFont();
// A regular face of `size` pixels as ImGui's default font, for a tool's panels; the HUD keeps its
// own face (UiFont).
void LoadPanelFont(float size);
// The HUD's face to draw a text `pixelSize` high with: the smallest of its sizes at least that large
// (null outside an ImGui context or before the atlas has one).
ImFont* UiFont(float pixelSize);
// Width and height in pixels of a line of text at a font size in pixels, in the face UiFont gives
// for that size.
Vec2 MeasureUiText(std::string_view text, float pixelSize);

}  // namespace lr::desktop
