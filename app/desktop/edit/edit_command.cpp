// lootrun edit: the level editor in a window. Opens a level file as `lootrun author` does (edit
// mode: no creation steps run), shows it as the game draws it, and saves it atomically through the
// level writer.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/commands.hpp"
#include "app/desktop/desktop_window.hpp"
#include "app/desktop/edit/edit_loop.hpp"
#include "app/desktop/game_view.hpp"
#include "app/editor/level_editor.hpp"
#include "platform/core/scene.hpp"
#include "support/game_components.hpp"

namespace lr::app {

namespace {

struct EditOptions {
    std::string level;
    std::string select;
    uint64_t frames = 0;
    std::string screenshot;
    int width = 1280;
    int height = 800;
    bool fullscreen = false;
    double quitAfter = 0.0;
    bool play = false;
};

int RunEdit(const EditOptions& o) {
    RegisterGameComponents();
    // The level first: a wrong path or a broken file is reported before any window opens.
    editor::LevelEditor editor;
    std::string error;
    if (!editor.Open(o.level, error)) {
        std::fprintf(stderr, "lootrun edit: %s\n", error.c_str());
        return 2;
    }
    if (!o.select.empty()) {
        GameObject* obj = editor.scene().FindByPath(o.select);
        if (obj == nullptr) {
            std::fprintf(stderr, "lootrun edit: %s: no object at the path \"%s\"\n", o.level.c_str(),
                         o.select.c_str());
            return 2;
        }
        editor.SelectObject(obj);
    } else if (const std::vector<GameObject*> roots = editor.scene().Roots(); !roots.empty()) {
        editor.SelectObject(roots.front());  // the inspector shows something from the start
    }
    desktop::DesktopWindow window;
    desktop::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.noDisplayHint = "lootrun author changes a level without one";
    wo.panelFontSize = 15.0f;
    desktop::GameView view;
    if (!desktop::OpenGameWindow(wo, window, view, error)) {
        std::fprintf(stderr, "lootrun edit: %s\n", error.c_str());
        return 2;
    }
    desktop::EditLoopOptions lo;
    lo.frames = o.frames;
    lo.screenshot = o.screenshot;
    lo.quitAfter = o.quitAfter;
    lo.playAtStart = o.play;
    int exitCode = 0;
    {
        desktop::EditLoop loop(editor, window, view.scene(), lo);
        while (loop.Tick()) {
        }
        exitCode = loop.exitCode();
    }
    view.Shutdown();
    return exitCode;
}

}  // namespace

void RegisterEditCommand(CLI::App& app) {
    auto o = std::make_shared<EditOptions>();
    CLI::App* edit =
        app.add_subcommand("edit", "Edit a level in a window: select, inspect, change, undo, save, play");
    edit->footer(
        "In the 3D view: click to select, right-drag or Alt+drag to orbit, middle-drag or Shift+drag to pan, "
        "the "
        "wheel to zoom, F to frame the selection, drag an arrow of the selection's handle to move it (Ctrl: "
        "half-metre steps); a click picks the template instance, a "
        "second click its part. Ctrl+S "
        "saves, Ctrl+Z / Ctrl+Y undo and redo, Ctrl+D duplicates, Del deletes, F5 plays the level as edited. "
        "Without a display, lootrun author runs the same commands on the command line.");
    edit->add_option("LEVEL", o->level, "The scene file to edit (for example levels/game.json)")->required();
    edit->add_option("--select", o->select,
                     "Path of the object selected at start (default: the first object of the level)");
    edit->add_option("--frames", o->frames, "Draw exactly N frames, then stop")
        ->transform(WholeNumber(1, UINT64_MAX));
    edit->add_option("--screenshot", o->screenshot, "With --frames: write the last frame to a PNG file")
        ->check(NotEmpty());
    edit->add_option("--width", o->width, "Window width in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    edit->add_option("--height", o->height, "Window height in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    edit->add_flag("--fullscreen", o->fullscreen, "Start in full screen");
    edit->add_option("--quit-after", o->quitAfter,
                     "Close the editor after this many seconds of wall-clock time")
        ->check(PositiveSeconds());
    edit->add_flag("--play", o->play, "Press Play at once (with --frames, the game runs a short fixed run)");
    edit->callback([o] {
        if (!o->screenshot.empty() && o->frames == 0) {
            std::fprintf(stderr, "lootrun edit: --screenshot needs --frames N\n");
            SetExitCode(2);
            return;
        }
        SetExitCode(RunEdit(*o));
    });
}

}  // namespace lr::app
