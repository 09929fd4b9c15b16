#pragma once
// The designer's overlay over the city while a match is watched: for the followed leader the way it
// takes on the navigation mesh, the place it heads for, the prop it sends carriers to, and its crowd
// and carried count over its head; the other leaders' ways faintly, so the whole field reads at a
// glance.
#include <vector>

#include "app/desktop/game_viewport.hpp"
#include "app/desktop/mat4.hpp"
#include "app/desktop/scene_view.hpp"

struct ImDrawList;
struct ImVec2;

namespace lr::app {
struct LeaderView;
}

namespace lr::desktop {

// World points onto a view's pixels (window pixels, origin top-left), as the scene is drawn.
class ViewProjection {
public:
    ViewProjection(const SceneView::CameraView& camera, const Viewport& view);
    // False for a point behind the camera.
    bool ToWindow(const Vec3& world, ImVec2& out) const;

private:
    Mat4 viewProj_;
    Viewport view_;
};

// followed: the player whose plan is shown in full (-1: none; all are shown alike, named only).
void DrawLeaderOverlay(ImDrawList& dl, const ViewProjection& projection,
                       const std::vector<app::LeaderView>& leaders, int followed);

}  // namespace lr::desktop
