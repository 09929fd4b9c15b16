#pragma once
// The game as a window shows it: where it sits in the window, the 3D scene under the canvas widgets,
// and presses routed to the widgets' buttons. Each front end that shows a running level (play,
// watch, a browser build) draws it through this and adds its own overlays.
//
// Usage per displayed frame: Layout (before reading events, whose positions are in the view's
// pixels), FitCamera once the events are in, then Draw between the window's BeginUiFrame and
// RenderUi.
#include <string>

#include "app/desktop/desktop_window.hpp"
#include "app/desktop/game_viewport.hpp"
#include "app/desktop/scene_view.hpp"
#include "app/desktop/ui_view.hpp"

namespace lr {
class Context;
class GameObject;
}  // namespace lr

namespace lr::desktop {

class GameView {
public:
    // False when the GL programs do not build.
    bool Init() { return scene_.Init(); }
    void Shutdown() { scene_.Shutdown(); }

    // Where the game shows in a window whose drawable is width x height pixels.
    Viewport Layout(Context& context, int width, int height) const;
    // The main camera renders for the view's shape, so what the game projects (labels over domes,
    // the pointer) lands where it is drawn.
    static void FitCamera(Context& context, const Viewport& view);
    void Draw(Context& context, const Viewport& view, int windowWidth, int windowHeight);
    // The same seen from another camera (a viewer's); the labels the game places over the city for
    // its own camera are left out, as they would sit in the wrong places.
    void Draw(Context& context, const SceneView::CameraView& camera, const Viewport& view, int windowWidth,
              int windowHeight);
    // The top-most image widget at a point of the view, without pressing anything.
    const GameObject* ImageAt(Context& context, const Vec2& viewPoint, const Viewport& view) const {
        return ui_.ImageAt(context, viewPoint, view.size());
    }
    // A press at a point of the view (pixels, origin top-left); true when a button took it.
    bool Click(Context& context, const Vec2& viewPoint, const Viewport& view);

    int drawCalls() const { return scene_.drawCalls(); }
    SceneView& scene() { return scene_; }

private:
    SceneView scene_;
    UiView ui_;
};

// Opens the window and readies the view's GL programs on it; false with the one line to show.
bool OpenGameWindow(const WindowOptions& options, DesktopWindow& window, GameView& view, std::string& error);

}  // namespace lr::desktop
