/*
 * Draws the leaders' paths, target rings and name labels over the city as flat ImGui shapes.
 * ViewProjection combines camera and viewport into one matrix, and world points pass through its
 * ToWindow before they are drawn; what it rejects is left out. The draw list paints in call order,
 * so DrawLeaderOverlay's sequence decides what lies on top. Clipping to the game's picture is left
 * to the caller.
 */
#include "app/desktop/watch_overlay.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/watch/leader_view.hpp"

namespace lr::desktop {

namespace {

// Overlay lines float this far above the ground, so the pavement never hides them.
constexpr float kLift = 0.15f;
constexpr float kUiScale = 0.23f;  // the HUD font is rasterised at 72 px

// The colour's own alpha is ignored in favour of the argument; values are clamped first, so none
// spills into a neighbouring channel.
ImU32 ToIm(const Color& c, float alpha) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(alpha));
}

Vec3 Lifted(const Vec3& p) {
    return {p.x, p.y + kLift, p.z};
}

// Each segment is a dark line under a coloured one, leaving a 1.5 pixel edge on both sides: width
// 2 lies on 5. A segment with either end behind the camera is dropped whole. Fewer than two points
// draw nothing.
void DrawPath(ImDrawList& dl, const ViewProjection& projection, const app::LeaderView& v, float width,
              float alpha) {
    ImVec2 a;
    ImVec2 b;
    for (size_t i = 1; i < v.path.size(); ++i) {
        if (projection.ToWindow(Lifted(v.path[i - 1]), a) && projection.ToWindow(Lifted(v.path[i]), b)) {
            dl.AddLine(a, b, IM_COL32(0, 0, 0, static_cast<int>(120.0f * alpha)), width + 3.0f);
            dl.AddLine(a, b, ToIm(v.color, alpha), width);
        }
    }
    // Dots cover the joints between separately drawn segments, at inner points only. Writing i + 1
    // < size avoids subtracting from an unsigned size, which would wrap for an empty path.
    for (size_t i = 1; i + 1 < v.path.size(); ++i) {
        if (projection.ToWindow(Lifted(v.path[i]), a)) {
            dl.AddCircleFilled(a, width * 0.9f, ToIm(v.color, alpha), 12);
        }
    }
}

// A ring on the ground around a point, drawn as the projected circle.
void DrawGroundRing(ImDrawList& dl, const ViewProjection& projection, const Vec3& centre, float radius,
                    ImU32 colour, float thickness) {
    constexpr int kSegments = 28;
    std::array<ImVec2, kSegments> points{};
    for (int i = 0; i < kSegments; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kSegments);
        const Vec3 p{centre.x + radius * std::cos(angle), centre.y + kLift,
                     centre.z + radius * std::sin(angle)};
        // One point behind the camera drops the whole ring, since joining the rest would draw a
        // false shape.
        if (!projection.ToWindow(p, points[static_cast<size_t>(i)])) {
            return;
        }
    }
    // The closed flag joins the last point to the first, so the loop does not repeat the starting
    // point.
    dl.AddPolyline(points.data(), kSegments, colour, ImDrawFlags_Closed, thickness);
}

// The point is the middle of the label's lower edge, give or take the padding, so the text stands
// above it. Text 60 by 16 at (100, 50) gets a box from (66, 32) to (134, 52).
void DrawLabel(ImDrawList& dl, const ImVec2& at, const std::string& text, ImU32 colour) {
    ImFont* font = ImGui::GetFont();
    const float size = font->FontSize * kUiScale;
    const ImVec2 extent = font->CalcTextSizeA(size, 10000.0f, 0.0f, text.c_str());
    const ImVec2 min(at.x - extent.x * 0.5f - 4.0f, at.y - extent.y - 2.0f);
    const ImVec2 max(at.x + extent.x * 0.5f + 4.0f, at.y + 2.0f);
    dl.AddRectFilled(min, max, IM_COL32(10, 12, 24, 170), 4.0f);
    dl.AddText(font, size, ImVec2(min.x + 4.0f, min.y + 1.0f), colour, text.c_str());
}

}  // namespace

ViewProjection::ViewProjection(const SceneView::CameraView& camera, const Viewport& view) : view_(view) {
    // The same matrices the scene is drawn with.
    const float aspect = view.h > 0 ? static_cast<float>(view.w) / static_cast<float>(view.h) : 1.0f;
    // The right-hand matrix applies first: world to camera, then camera to clip space.
    viewProj_ = Mat4::Perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                Mat4::LookAt(camera.eye, camera.eye + camera.forward, camera.up);
}

// Gives false and leaves out untouched for a point at or behind the camera, where the division
// would fail or mirror it. A point beside the view still succeeds, with a position outside the
// picture.
bool ViewProjection::ToWindow(const Vec3& p, ImVec2& out) const {
    std::array<float, 4> clip{};
    for (int r = 0; r < 4; ++r) {
        clip[static_cast<size_t>(r)] = viewProj_.at(r, 0) * p.x + viewProj_.at(r, 1) * p.y +
                                       viewProj_.at(r, 2) * p.z + viewProj_.at(r, 3);
    }
    if (clip[3] <= 1e-4f) {
        return false;
    }
    const float nx = clip[0] / clip[3];
    const float ny = clip[1] / clip[3];
    // Maps -1..1 to the viewport and turns y over: in a view 1000 wide at x 0, nx 0 lands at 500,
    // and ny 1 at the top edge.
    out = ImVec2(static_cast<float>(view_.x) + (nx + 1.0f) * 0.5f * static_cast<float>(view_.w),
                 static_cast<float>(view_.y) + (1.0f - ny) * 0.5f * static_cast<float>(view_.h));
    return true;
}

void DrawLeaderOverlay(ImDrawList& dl, const ViewProjection& projection,
                       const std::vector<app::LeaderView>& leaders, int followed) {
    // The others first, so the followed leader's plan is drawn on top.
    for (const app::LeaderView& v : leaders) {
        // With followed at -1 no player matches, so all paths are drawn here at 0.85; otherwise
        // the others fade to 0.4.
        if (v.player != followed) {
            DrawPath(dl, projection, v, 2.0f, followed < 0 ? 0.85f : 0.4f);
        }
    }
    for (const app::LeaderView& v : leaders) {
        const bool full = v.player == followed;
        if (v.player == followed) {
            DrawPath(dl, projection, v, 4.0f, 1.0f);
            if (v.hasTarget) {
                DrawGroundRing(dl, projection, v.target, 1.2f, ToIm(v.color, 1.0f), 3.0f);
                DrawGroundRing(dl, projection, v.target, 0.4f, IM_COL32(255, 255, 255, 230), 2.0f);
            }
            if (v.hasCarryTarget) {
                DrawGroundRing(dl, projection, v.carryTarget, 1.6f, IM_COL32(255, 220, 90, 230), 3.0f);
            }
        }
        ImVec2 head;
        // The label hangs 2.6 above the leader's position; if that point is behind the camera,
        // only the label is skipped, as the path is already drawn.
        if (!projection.ToWindow({v.position.x, v.position.y + 2.6f, v.position.z}, head)) {
            continue;
        }
        const std::string text =
            full ? fmt::format("{}  crowd {}  props {}", v.name, v.crowd, v.carriedProps) : v.name;
        DrawLabel(dl, head, text, ToIm(v.color, 1.0f));
    }
}

}  // namespace lr::desktop
