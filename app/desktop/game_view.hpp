#pragma once
// The game as a window shows it: the 3D scene over the whole view, the canvas widgets laid out for
// its shape, and presses routed to the widgets' buttons. Each front end that shows a running level
// (play, watch, a browser build) draws it through this and adds its own overlays.
//
// A freshly loaded scene is not shown until it has run a frame: before that its components have not
// started, so its widgets would show their raw authored texts and the camera would not have found
// its place yet. The view shows a plain backdrop instead.
//
// Usage per displayed frame: FitCamera once the events are in (the view's pixels are the window's),
// AfterGameFrame after each game frame, then Draw between the window's BeginUiFrame and RenderUi.
#include <cstdint>

#include "app/desktop/game_viewport.hpp"
#include "app/desktop/scene_view.hpp"
#include "app/desktop/ui_view.hpp"
#include "app/desktop/world_marks_view.hpp"
#include "app/world_marks.hpp"

namespace lr {
class Context;
}

namespace lr::desktop {

class GameView {
public:
    // False when the GL programs do not build.
    bool Init() { return scene_.Init(); }
    void Shutdown() { scene_.Shutdown(); }

    // The main camera renders for the view's shape, so what the game projects (labels over domes,
    // the pointer) lands where it is drawn.
    static void FitCamera(Context& context, const Viewport& view);
    // Call after each game frame: a scene is shown once it has run one.
    void AfterGameFrame(Context& context);
    bool SceneReady(const Context& context) const;
    // marks: what to point out in the city (may be null: nothing).
    void Draw(Context& context, const Viewport& view, int windowWidth, int windowHeight,
              const app::WorldMarks* marks = nullptr);
    // A press at a point of the view (pixels, origin top-left); true when a button took it.
    bool Click(Context& context, const Vec2& viewPoint, const Viewport& view);

    int drawCalls() const { return scene_.drawCalls(); }
    SceneView& scene() { return scene_; }

private:
    SceneView scene_;
    UiView ui_;
    WorldMarksView marks_;
    uint64_t loadsSeen_ = 0;       // scene loads when the last game frame ended
    uint64_t readyLoads_ = ~0ull;  // the scene load that has run a frame since
};

}  // namespace lr::desktop
