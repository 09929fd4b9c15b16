#include "app/desktop/game_view.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_world.hpp"
#include "platform/ui/canvas.hpp"

namespace lr::desktop {

Viewport GameView::Layout(Context& context, int width, int height) const {
    Vec2 reference{};
    bool found = false;
    RenderWorld::Of(context).ForEachCanvas([&](const Canvas& canvas) {
        if (!found && canvas.gameObject().activeInHierarchy()) {
            reference = canvas.referenceResolution;
            found = true;
        }
    });
    return FitViewport(reference, width, height);
}

void GameView::FitCamera(Context& context, const Viewport& view) {
    if (Camera* cam = Camera::Main(context)) {
        cam->screenWidth = static_cast<float>(view.w);
        cam->screenHeight = static_cast<float>(view.h);
    }
}

void GameView::Draw(Context& context, const Viewport& view, int windowWidth, int windowHeight) {
    scene_.Draw(context, {view.x, windowHeight - view.y - view.h, view.w, view.h}, windowWidth, windowHeight);
    ui_.Draw(context, view.size(), view.origin());
}

void GameView::Draw(Context& context, const SceneView::CameraView& camera, const Viewport& view,
                    int windowWidth, int windowHeight) {
    scene_.Draw(context, camera, {view.x, windowHeight - view.y - view.h, view.w, view.h}, windowWidth,
                windowHeight);
    ui_.Draw(context, view.size(), view.origin(), false);
}

bool GameView::Click(Context& context, const Vec2& viewPoint, const Viewport& view) {
    return ui_.Click(context, viewPoint, view.size());
}

bool OpenGameWindow(const WindowOptions& options, DesktopWindow& window, GameView& view, std::string& error) {
    if (!window.Open(options, error)) {
        return false;
    }
    if (!view.Init()) {
        error = "the OpenGL shaders did not build";
        return false;
    }
    return true;
}

}  // namespace lr::desktop
