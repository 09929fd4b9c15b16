#pragma once
// The game as a window shows it: the 3D scene over the whole view, the canvas widgets laid out for
// its shape, and presses routed to the widgets' buttons. Each front end that shows a running level
// (play, watch, a browser build) draws it through this and adds its own overlays.
//
// A freshly loaded scene is not shown until it has run a frame: before that its components have not
// started, so its widgets would show their raw authored texts and the camera would not have found
// its place yet. The view shows a plain backdrop until the main camera has started, and a canvas
// only once it has (whoever runs the frames: a player, a replay, a jump of the watch).
//
// Usage per displayed frame: FitCamera once the events are in (the view's pixels are the window's),
// then Draw between the window's BeginUiFrame and RenderUi.
#include <string>

#include "app/desktop/desktop_window.hpp"

#include "app/desktop/game_viewport.hpp"
#include "app/desktop/scene_view.hpp"
#include "app/desktop/ui_view.hpp"
#include "app/desktop/world_marks_view.hpp"
#include "app/world_marks.hpp"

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

    // The main camera renders for the view's shape, so what the game projects (labels over domes,
    // the pointer) lands where it is drawn.
    static void FitCamera(Context& context, const Viewport& view);
    // Whether the scene has run a frame since it was loaded (its main camera has started).
    static bool SceneReady(Context& context);
    // marks: what to point out in the city (may be null: nothing).
    void Draw(Context& context, const Viewport& view, int windowWidth, int windowHeight,
              const app::WorldMarks* marks = nullptr);
    // The same seen from another camera (a viewer's); the labels the game places over the city for
    // its own camera are left out, as they would sit in the wrong places.
    void Draw(Context& context, const SceneView::CameraView& camera, const Viewport& view, int windowWidth,
              int windowHeight, const app::WorldMarks* marks = nullptr);
    // The top-most image widget at a point of the view, without pressing anything.
    const GameObject* ImageAt(Context& context, const Vec2& viewPoint, const Viewport& view) {
        return ui_.ImageAt(context, viewPoint, view.size());
    }
    // A press at a point of the view (pixels, origin top-left); true when a button took it.
    bool Click(Context& context, const Vec2& viewPoint, const Viewport& view);

    int drawCalls() const { return scene_.drawCalls(); }
    SceneView& scene() { return scene_; }

private:
    SceneView scene_;
    void DrawSeen(Context& context, const SceneView::CameraView& camera, const Viewport& view,
                  int windowWidth, int windowHeight, const app::WorldMarks* marks, bool worldLabels);

    UiView ui_;
    WorldMarksView marks_;
};

// Opens the window and readies the view's GL programs on it; false with the one line to show.
bool OpenGameWindow(const WindowOptions& options, DesktopWindow& window, GameView& view, std::string& error);

}  // namespace lr::desktop
