// lootrun edit: the level editor in a window. Opens a level file as `lootrun author` does (edit
// mode: no creation steps run), shows it as the game draws it, and saves it atomically through the
// level writer.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/desktop/desktop_window.hpp"
#include "app/desktop/edit/edit_loop.hpp"
#include "app/desktop/game_view.hpp"
#include "app/desktop/window_runs.hpp"
#include "app/editor/level_editor.hpp"
#include "platform/core/scene.hpp"
#include "support/game_components.hpp"

namespace lr::app {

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

}  // namespace lr::app
