/*
 * Composes one displayed frame: the 3D scene, then the HUD, with the marks slipped in between
 * them. Both Draw overloads end in DrawSeen, which shows only a backdrop until SceneReady holds,
 * and Click refuses presses under the same test. Rings have to be queued before the scene is
 * drawn, and the HUD has to be laid out before the marks read its layout.
 */
#include "app/desktop/game_view.hpp"

#include <imgui.h>

#include "platform/core/context.hpp"
#include "platform/render/camera.hpp"

namespace lr::desktop {

void GameView::FitCamera(Context& context, const Viewport& view) {
    if (Camera* cam = Camera::Main(context)) {
        cam->screenWidth = static_cast<float>(view.w);
        cam->screenHeight = static_cast<float>(view.h);
    }
}

bool GameView::SceneReady(Context& context) {
    const Camera* camera = Camera::Main(context);
    // A scene without a main camera counts as ready, since there is no start to wait for.
    return camera == nullptr || camera->HasStarted();
}

void GameView::Draw(Context& context, const Viewport& view, int windowWidth, int windowHeight,
                    const app::WorldMarks* marks) {
    DrawSeen(context, SceneView::ViewOf(Camera::Main(context)), view, windowWidth, windowHeight, marks, true);
}

void GameView::Draw(Context& context, const SceneView::CameraView& camera, const Viewport& view,
                    int windowWidth, int windowHeight, const app::WorldMarks* marks) {
    DrawSeen(context, camera, view, windowWidth, windowHeight, marks, false);
}

// Only the main camera's own view passes worldLabels as true.
void GameView::DrawSeen(Context& context, const SceneView::CameraView& camera, const Viewport& view,
                        int windowWidth, int windowHeight, const app::WorldMarks* marks, bool worldLabels) {
    if (!SceneReady(context)) {
        scene_.DrawBackdrop(windowWidth, windowHeight);
        return;
    }
    if (marks != nullptr && marks->hasYou) {
        // The human's own ring: white round the leader's colour.
        scene_.AddRing(marks->you, marks->youRadius * 1.15f, {1.0f, 1.0f, 1.0f, 0.9f});
        Color inner = marks->youColor;
        inner.a = 0.85f;
        scene_.AddRing(marks->you, marks->youRadius * 0.95f, inner);
    }
    // The view counts y from the top, the scene from the bottom: in a window 1000 high, a view at
    // y 100 with height 600 starts at 300.
    scene_.Draw(context, camera, {view.x, windowHeight - view.y - view.h, view.w, view.h}, windowWidth,
                windowHeight);
    // The marks go under the HUD, but need its layout to keep off it: the HUD is drawn first into
    // the upper of two channels of the same list.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ui_.Draw(context, view.size(), view.origin(), worldLabels);
    if (marks != nullptr) {
        dl->ChannelsSetCurrent(0);
        marks_.Draw(*dl, *marks, scene_.viewProj(), view, &ui_.layout(), ui_.layout().scale());
    }
    // Runs with or without marks, because the split above is unconditional.
    dl->ChannelsMerge();
}

bool GameView::Click(Context& context, const Vec2& viewPoint, const Viewport& view) {
    return SceneReady(context) && ui_.Click(context, viewPoint, view.size());
}

bool OpenGameWindow(const WindowOptions& options, DesktopWindow& window, GameView& view, std::string& error) {
    if (!window.Open(options, error)) {
        return false;
    }
    // Comes after Open, as building shaders needs the window's GL context.
    if (!view.Init()) {
        error = "the OpenGL shaders did not build";
        return false;
    }
    return true;
}

}  // namespace lr::desktop
