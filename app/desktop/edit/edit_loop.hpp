#pragma once
// The level editor's window, one displayed frame per Tick: the level drawn as in play from the
// editor's own camera, the hierarchy on the left, the inspector on the right, a menu of the
// document's commands (save, undo, redo, duplicate, delete, create from a template, play) and a
// status bar. All changes go through the editor's model; the window only draws it and forwards
// what the designer does.
//
// In the 3D view: click to select, right-drag (or Alt+drag) to orbit, middle-drag (or Shift+drag)
// to pan, the wheel to zoom, F to frame the selection; drag an arrow of the selection's move
// handle to move it along that axis (in half-metre steps with Ctrl held). A click selects the
// template instance under the pointer, a second click the part of it.
#include <cstdint>
#include <string>

#include "app/desktop/edit/edit_messages.hpp"
#include "app/desktop/edit/hierarchy_panel.hpp"
#include "app/desktop/edit/inspector_panel.hpp"
#include "app/editor/child_process.hpp"
#include "app/editor/editor_camera.hpp"
#include "app/editor/level_editor.hpp"
#include "app/editor/play_folder.hpp"

namespace lr::desktop {

class DesktopWindow;
class SceneView;

struct EditLoopOptions {
    uint64_t frames = 0;     // > 0: draw exactly this many frames, then stop (tests, pictures)
    std::string screenshot;  // with frames: the last frame as a PNG
    double quitAfter = 0.0;  // > 0: close after this many seconds of wall-clock time
    bool playAtStart = false;
};

class EditLoop {
public:
    // The window must be open and the scene view initialised; all must outlive the loop.
    EditLoop(editor::LevelEditor& editor, DesktopWindow& window, SceneView& scene,
             const EditLoopOptions& options);

    // One displayed frame; false once the editor should close (see exitCode).
    bool Tick();
    int exitCode() const { return exitCode_; }
    const EditMessages& messages() const { return messages_; }

private:
    struct Rect {
        float x = 0;
        float y = 0;
        float w = 0;
        float h = 0;
        bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    };
    // The move handle's arrows: none, or the axis being dragged (0 x, 1 y, 2 z).
    struct MoveDrag {
        int axis = -1;
        Vec3 startWorld{};
        float startAlong = 0.0f;
    };

    void FrameAtStart();
    void HandleEvents();
    void Layout(float width, float height);
    void ViewInput();
    void Shortcuts();
    void DrawMenu();
    void DrawPanels();
    void DrawStatus();
    void DrawSelection();
    bool MoveHandle();
    void DrawModals();
    void Play();
    void WatchPlay();
    void PlayEnded(int exitCode);
    void Save(bool overwrite);
    void Undo();
    void Redo();
    void UpdateTitle();
    // The view's pixel of a world point (window points, top-left), or false behind the eye.
    bool Project(const Vec3& world, float& x, float& y) const;

    editor::LevelEditor& editor_;
    DesktopWindow& window_;
    SceneView& scene_;
    EditLoopOptions options_;
    editor::EditorCamera camera_;
    HierarchyPanel hierarchy_;
    InspectorPanel inspector_;
    EditMessages messages_;
    ReferencePick pick_;
    editor::PlayFolder playFolder_;
    editor::ChildProcess game_;
    Rect view_;
    float menuHeight_ = 0;
    bool revealSelection_ = true;
    bool dragging_ = false;
    bool dragMoved_ = false;
    Vec2 pressedAt_{};
    MoveDrag move_;
    bool askSaveBeforeClose_ = false;
    bool askOverwrite_ = false;
    bool quit_ = false;
    uint64_t drawn_ = 0;
    uint64_t indexed_ = 0;  // the document generation whose drawables the render lists hold
    double startedAt_ = 0;
    int exitCode_ = 0;
    std::string title_;
};

}  // namespace lr::desktop
