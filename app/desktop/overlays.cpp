/*
 * Paints the joystick and the pause screen as ImGui draw commands, so both functions must be
 * called inside an ImGui frame, between NewFrame and Render. Nothing is kept between calls: the
 * joystick's state is read afresh and the sizes are worked out from the arguments.
 */
#include "app/desktop/overlays.hpp"

#include <imgui.h>

#include <algorithm>

#include "platform/input/floating_joystick.hpp"

namespace lr::desktop {

void DrawJoystick(const FloatingJoystick& j, const Viewport& vp) {
    if (!j.isVisible()) {
        return;
    }
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // Joystick positions have y upwards from the view's bottom edge, while ImGui counts down from
    // the window's top: in a view at y 0 of height 960, y 100 becomes 860.
    const auto flip = [&vp](const Vec2& p) {
        return ImVec2(static_cast<float>(vp.x) + p.x, static_cast<float>(vp.y + vp.h) - p.y);
    };
    const ImVec2 c = flip(j.center());
    const ImVec2 h = flip(j.handlePosition());
    const float r = j.radius;
    dl->AddCircleFilled(ImVec2(c.x, c.y + 3.0f), r, IM_COL32(0, 0, 0, 40), 48);
    dl->AddCircleFilled(c, r, IM_COL32(255, 255, 255, 45), 48);
    dl->AddCircle(c, r, IM_COL32(255, 255, 255, 170), 48, 4.0f);
    dl->AddCircleFilled(c, r * 0.12f, IM_COL32(255, 255, 255, 90), 16);
    dl->AddLine(c, h, IM_COL32(255, 255, 255, 90), r * 0.1f);
    dl->AddCircleFilled(ImVec2(h.x, h.y + 4.0f), r * 0.42f, IM_COL32(0, 0, 0, 70), 32);
    dl->AddCircleFilled(h, r * 0.42f, IM_COL32(250, 250, 255, 220), 32);
    dl->AddCircle(h, r * 0.42f, IM_COL32(120, 130, 150, 200), 32, 3.0f);
}

void DrawPauseOverlay(int windowWidth, int windowHeight) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float fw = static_cast<float>(windowWidth);
    const float fh = static_cast<float>(windowHeight);
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(fw, fh), IM_COL32(0, 0, 0, 110));
    // Text grows with the window but does not go below 24 pixels; a height of 960 gives 57.6, with
    // the hint at 40 percent of that.
    const float size = std::max(24.0f, fh * 0.06f);
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 10000.0f, 0.0f, "PAUSED");
    dl->AddText(ImGui::GetFont(), size, ImVec2((fw - extent.x) * 0.5f, fh * 0.45f),
                IM_COL32(255, 255, 255, 255), "PAUSED");
    const char* hint = "Esc to play on";
    const ImVec2 hintExtent = ImGui::GetFont()->CalcTextSizeA(size * 0.4f, 10000.0f, 0.0f, hint);
    dl->AddText(ImGui::GetFont(), size * 0.4f, ImVec2((fw - hintExtent.x) * 0.5f, fh * 0.45f + size * 1.2f),
                IM_COL32(255, 255, 255, 200), hint);
}

}  // namespace lr::desktop
