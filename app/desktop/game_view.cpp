#include "app/desktop/game_view.hpp"

#include "platform/core/context.hpp"
#include "platform/render/camera.hpp"

namespace lr::desktop {

void GameView::FitCamera(Context& context, const Viewport& view) {
    if (Camera* cam = Camera::Main(context)) {
        cam->screenWidth = static_cast<float>(view.w);
        cam->screenHeight = static_cast<float>(view.h);
    }
}

void GameView::AfterGameFrame(Context& context) {
    const uint64_t loads = context.scenesLoaded();
    if (loads == loadsSeen_) {
        readyLoads_ = loads;  // the scene loaded before this frame has now run it
    }
    loadsSeen_ = loads;
}

bool GameView::SceneReady(const Context& context) const {
    return readyLoads_ == context.scenesLoaded();
}

void GameView::Draw(Context& context, const Viewport& view, int windowWidth, int windowHeight) {
    if (!SceneReady(context)) {
        scene_.DrawBackdrop(windowWidth, windowHeight);
        return;
    }
    scene_.Draw(context, {view.x, windowHeight - view.y - view.h, view.w, view.h}, windowWidth, windowHeight);
    ui_.Draw(context, view.size(), view.origin());
}

bool GameView::Click(Context& context, const Vec2& viewPoint, const Viewport& view) {
    return SceneReady(context) && ui_.Click(context, viewPoint, view.size());
}

}  // namespace lr::desktop
