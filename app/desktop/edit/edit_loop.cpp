/*
 * Runs the level editor's window one frame at a time. Tick takes in events, lays out the window
 * and handles shortcuts, then draws the level and over it the menu, panels, move handle, selection
 * box, status line and questions. Edits go through the LevelEditor, while wishes that must wait
 * for another step are kept as flags, such as revealSelection_ for the hierarchy, the two ask
 * flags for DrawModals and quit_ for the end of Tick. The order in Tick matters: view_ must be
 * laid out before the camera frames anything, and the scene is drawn before Project is used. A run
 * with options_.frames set asks nothing on closing and ends by itself after that many frames.
 */
#include "app/desktop/edit/edit_loop.hpp"

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/count_text.hpp"
#include "app/desktop/desktop_window.hpp"
#include "app/desktop/scene_view.hpp"
#include "app/desktop/screenshot.hpp"
#include "app/editor/object_bounds.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_world.hpp"

namespace lr::desktop {

namespace {

constexpr ImU32 kSelectionColour = IM_COL32(255, 170, 40, 255);
// Indexed by axis in the order x, y, z, the same order as `axes` in MoveHandle.
constexpr ImU32 kAxisColours[3] = {IM_COL32(235, 70, 60, 255), IM_COL32(90, 210, 80, 255),
                                   IM_COL32(70, 130, 245, 255)};
constexpr float kClickSlop = 4.0f;      // pixels a click may move and still pick
constexpr float kOrbitPerPixel = 0.3f;  // degrees
constexpr float kHandleReach = 8.0f;    // pixels from an arrow that grab it
constexpr float kSnapStep = 0.5f;       // metres a move takes with Ctrl held

// A steady clock, so setting the system's time does not shift quitAfter. Just the difference
// between two readings has a meaning.
double Seconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// `t` is the place of the nearest point along the segment, held to 0..1 so that a point past an
// end is measured to that end. For p (5,3), a (0,0) and b (4,0), t is 1.25 cut to 1 and the
// distance is about 3.16. A segment without length gives the distance to `a`.
float DistanceToSegment(const ImVec2& p, const ImVec2& a, const ImVec2& b) {
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float lengthSq = abx * abx + aby * aby;
    const float t =
        lengthSq > 0 ? std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSq, 0.0f, 1.0f) : 0.0f;
    const float dx = a.x + abx * t - p.x;
    const float dy = a.y + aby * t - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

EditLoop::EditLoop(editor::LevelEditor& editor, DesktopWindow& window, SceneView& scene,
                   const EditLoopOptions& options)
    : editor_(editor), window_(window), scene_(scene), options_(options), startedAt_(Seconds()) {
    // Comes before the first Say, so that the opening message follows the setting too.
    messages_.SetEcho(options_.frames > 0);
    messages_.Say(fmt::format("{}: {}", editor_.document().path(),
                              app::CountOf(editor_.scene().ObjectCount(), "object")));
}

// Turns a world position into window pixels. On false x and y are left as they were, so callers
// must test the result before using them. The matrix comes from scene_ and not from camera_, and
// Tick gets here only after scene_.Draw.
bool EditLoop::Project(const Vec3& world, float& x, float& y) const {
    const Mat4& m = scene_.viewProj();
    std::array<float, 4> clip{};
    for (int r = 0; r < 4; ++r) {
        clip[static_cast<size_t>(r)] =
            m.at(r, 0) * world.x + m.at(r, 1) * world.y + m.at(r, 2) * world.z + m.at(r, 3);
    }
    // For a perspective view this component is the depth in front of the eye. A point at or behind
    // the near plane is refused, since dividing by zero or a negative depth would put it at a
    // false place.
    if (clip[3] <= camera_.nearClip) {
        return false;
    }
    // Maps -1..1 to the view's left and right edges: with view_.x 200 and view_.w 800 a ratio of 0
    // lands on 600. The next line flips the sign, because window y runs downwards.
    x = view_.x + (clip[0] / clip[3] + 1.0f) * 0.5f * view_.w;
    y = view_.y + (1.0f - clip[1] / clip[3]) * 0.5f * view_.h;
    return true;
}

// Needs view_ from Layout for the aspect ratio, so Tick calls it on the first frame after the
// layout is known.
void EditLoop::FrameAtStart() {
    // The selection (or the whole level, when it draws nothing), seen from above at a slant.
    camera_.LookAt({}, 35.0f, 50.0f, 10.0f);
    const GameObject* selected = editor_.selected();
    // An empty result means the selection draws nothing. When the level draws nothing either, the
    // LookAt above stands.
    if (const std::optional<editor::Bounds> drawn =
            selected != nullptr ? editor::DrawnTreeBounds(*selected) : std::nullopt) {
        camera_.Frame(*drawn, view_.w / view_.h);
    } else if (const std::optional<editor::Bounds> all = editor::SceneBounds(editor_.scene())) {
        camera_.Frame(*all, view_.w / view_.h);
    }
}

// Empties the queue before the interface frame begins, so ImGui's widgets and the shortcuts see
// this frame's input.
void EditLoop::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        const bool close =
            e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
        if (close) {
            // A fixed run is not held up by the question and quits even with unsaved changes.
            // Otherwise the flag waits for DrawModals later in the same frame.
            if (editor_.document().dirty() && options_.frames == 0) {
                askSaveBeforeClose_ = true;  // nothing unsaved is lost without asking
            } else {
                quit_ = true;
            }
        }
    }
}

// Splits the window into side panels, menu, status line and the view left between them. At a width
// of 1280 the left panel gets 281.6, the right one 384 and the view 614.4. At 400 the panels'
// lower limits alone need 480, so the view is held at 1, which keeps the aspect ratio from
// dividing by zero.
void EditLoop::Layout(float width, float height) {
    menuHeight_ = ImGui::GetFrameHeight();
    const float status = ImGui::GetFrameHeight() + ImGui::GetStyle().WindowPadding.y;
    const float left = std::clamp(width * 0.22f, 200.0f, 420.0f);
    const float right = std::clamp(width * 0.3f, 280.0f, 560.0f);
    view_ = {left, menuHeight_, std::max(1.0f, width - left - right),
             std::max(1.0f, height - menuHeight_ - status)};
}

void EditLoop::Undo() {
    // Read before undoing, because afterwards the document's label belongs to another step. Redo
    // does the same with its own label.
    const std::string label = editor_.document().UndoLabel();
    if (editor_.Undo()) {
        messages_.Say("Undid " + label);
        revealSelection_ = true;
    }
}

void EditLoop::Redo() {
    const std::string label = editor_.document().RedoLabel();
    if (editor_.Redo()) {
        messages_.Say("Redid " + label);
        revealSelection_ = true;
    }
}

// Ends in one of three ways: saved, a question when the file changed on disk, or the error as a
// fault message. Shortcut, menu and closing question pass false; the "Overwrite" button is what
// passes true.
void EditLoop::Save(bool overwrite) {
    std::string error;
    bool changedOnDisk = false;
    if (editor_.Save(error, overwrite, &changedOnDisk)) {
        messages_.Say("Saved " + editor_.document().path());
    } else if (changedOnDisk) {
        askOverwrite_ = true;
    } else {
        messages_.Say(error, true);
    }
}

void EditLoop::Play() {
    // One game at a time, as playFolder_ and game_ are single and a second start would prepare the
    // folder under the running game.
    if (game_.running()) {
        messages_.Say("The game is already running");
        return;
    }
    std::string error;
    // Works from the document's text in memory, which is how unsaved changes get into the game.
    if (!playFolder_.Prepare(editor_.document().path(), editor_.document().text(), error)) {
        messages_.Say(error, true);
        return;
    }
    std::vector<std::string> args{"lootrun", "play", "--level-dir", playFolder_.path()};
    if (options_.frames > 0) {
        // A fixed run of the editor plays a short fixed run of the game, which ends by itself.
        args.insert(args.end(), {"--mute", "--frames", "120"});
    }
    const std::string self = editor::ThisExecutable();
    // When no executable is found, Start is not called and `error` stays empty, which is how the
    // message below picks its text. The folder is removed here because no end of a game will come
    // to do it.
    if (self.empty() || !game_.Start(self, args, error)) {
        playFolder_.Remove();
        messages_.Say(error.empty() ? "cannot find the lootrun executable to play with" : error, true);
        return;
    }
    messages_.Say(
        "Playing the level as edited (unsaved changes included); close the game's window to come back");
}

// Polled once per Tick, so the editor goes on drawing while the game runs in its own process.
void EditLoop::WatchPlay() {
    int code = 0;
    if (game_.Ended(code)) {
        PlayEnded(code);
    }
}

// Reached from WatchPlay when the game ends by itself and from Tick when a fixed run waits for it.
// The folder stays until now because the game was started on it.
void EditLoop::PlayEnded(int code) {
    playFolder_.Remove();
    messages_.Say(code == 0
                      ? "The game closed; the level is as you left it"
                      : fmt::format("The game ended with exit code {}; the level is as you left it", code),
                  code != 0);
    // In a fixed run the game's failure becomes the editor's own exit code; in normal use it is
    // just a message.
    if (options_.frames > 0 && code != 0) {
        exitCode_ = 1;
    }
}

void EditLoop::UpdateTitle() {
    const std::string name = std::filesystem::path(editor_.document().path()).filename().string();
    const std::string title =
        fmt::format("{}{} - Lootrun level editor", name, editor_.document().dirty() ? " *" : "");
    // Runs each frame, so the window system is called just when the text differs, for example when
    // the star for unsaved changes comes or goes.
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_.sdl(), title_.c_str());
    }
}

void EditLoop::Shortcuts() {
    ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput ||
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
        return;  // keys go to the field being typed into, or a question waits for its answer
    }
    if (move_.axis >= 0) {
        return;  // a drag of the move handle owns the selection until it is let go: an undo or a
                 // delete under it would hand the rest of the drag to another object
    }
    const bool ctrl = io.KeyCtrl;
    // The keys are SDL scancodes, which name a place on the keyboard and not the letter printed
    // there. The `false` turns off key repeat, so holding the keys down acts once.
    if (ctrl && ImGui::IsKeyPressed(SDL_SCANCODE_S, false)) {
        Save(false);
    } else if (ctrl && ImGui::IsKeyPressed(SDL_SCANCODE_Z, false)) {
        io.KeyShift ? Redo() : Undo();
    } else if (ctrl && ImGui::IsKeyPressed(SDL_SCANCODE_Y, false)) {
        Redo();
    } else if (ctrl && ImGui::IsKeyPressed(SDL_SCANCODE_D, false) && editor_.selected() != nullptr) {
        messages_.Report("Duplicate", editor_.Duplicate());
        revealSelection_ = true;
    } else if (ImGui::IsKeyPressed(SDL_SCANCODE_DELETE, false) && editor_.selected() != nullptr) {
        messages_.Report("Delete", editor_.Delete());
    } else if (ImGui::IsKeyPressed(SDL_SCANCODE_F, false) && editor_.selected() != nullptr) {
        // TreeBounds gives a box in any case, unlike DrawnTreeBounds in FrameAtStart, so there is
        // no empty result to handle.
        camera_.Frame(editor::TreeBounds(*editor_.selected()), view_.w / view_.h);
    } else if (ImGui::IsKeyPressed(SDL_SCANCODE_F5, false)) {
        Play();
    } else if (ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE, false) && pick_.active) {
        pick_.active = false;
        messages_.Say("Stopped picking a reference");
    }
}

// Settles who gets the mouse: the wheel first, then the move handle, then camera drags and clicks.
void EditLoop::ViewInput() {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    const bool over = view_.Contains(mouse.x, mouse.y) && !io.WantCaptureMouse;
    if (over && io.MouseWheel != 0.0f) {
        camera_.Zoom(io.MouseWheel);
    }
    // Asked before a drag or click begins, so a press on an arrow does not also turn the camera or
    // change the selection. It runs each frame because it draws the arrows as well.
    if (MoveHandle()) {
        return;
    }
    const bool orbit = ImGui::IsMouseDown(ImGuiMouseButton_Right) || (io.KeyAlt && ImGui::IsMouseDown(0));
    const bool pan = ImGui::IsMouseDown(ImGuiMouseButton_Middle) || (io.KeyShift && ImGui::IsMouseDown(0));
    // A drag has to start over the view but may leave it: until the buttons are let go, the later
    // steps no longer look at `over`.
    if (over && (ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1) || ImGui::IsMouseClicked(2))) {
        dragging_ = true;
        dragMoved_ = false;
        pressedAt_ = {mouse.x, mouse.y};
    }
    if (!dragging_) {
        return;
    }
    // The sum of both directions, so 3 pixels across and 2 down make 5 and count as a drag.
    // dragMoved_ then stays set, and coming back to the starting point does not turn the drag into
    // a click.
    const float fromPress = std::abs(mouse.x - pressedAt_.x) + std::abs(mouse.y - pressedAt_.y);
    dragMoved_ = dragMoved_ || fromPress > kClickSlop;
    if (orbit) {
        camera_.Orbit(io.MouseDelta.x * kOrbitPerPixel, io.MouseDelta.y * kOrbitPerPixel);
    } else if (pan) {
        // Both directions are divided by the view's height, so a slanted drag keeps its angle in a
        // view that is not square.
        camera_.Pan(io.MouseDelta.x / view_.h, io.MouseDelta.y / view_.h);
    }
    // Picking waits for the release, when it is known whether the mouse moved. It must come before
    // dragging_ is cleared below, since on this frame the button already counts as up.
    if (ImGui::IsMouseReleased(0) && !dragMoved_ && !io.KeyAlt && !io.KeyShift) {
        const editor::Ray ray = camera_.RayThrough(mouse.x - view_.x, mouse.y - view_.y, view_.w, view_.h);
        GameObject* drawn = editor::PickByRay(editor_.scene(), ray);
        GameObject* picked = drawn != nullptr ? editor::ClickTarget(*drawn, editor_.selected()) : nullptr;
        // While a reference is being picked, a click on nothing ends the picking and keeps the
        // selection. Without a pick it clears the selection. An object that was hit goes to
        // FinishPick first and is selected when that returns false.
        if (pick_.active && picked == nullptr) {
            pick_.active = false;
            messages_.Say("Stopped picking a reference: nothing is drawn there");
        } else if (picked == nullptr || !inspector_.FinishPick(editor_, messages_, pick_, *picked)) {
            editor_.SelectObject(picked);
        }
        revealSelection_ = true;
    }
    if (!ImGui::IsMouseDown(0) && !ImGui::IsMouseDown(1) && !ImGui::IsMouseDown(2)) {
        dragging_ = false;
    }
}

// Draws the three arrows and carries out a drag along one of them. True means the mouse belongs to
// the handle for this frame; move_.axis is -1 when no drag is on, and Shortcuts relies on that.
bool EditLoop::MoveHandle() {
    GameObject* selected = editor_.selected();
    ImGuiIO& io = ImGui::GetIO();
    if (selected == nullptr) {
        // Without a selection there is nothing left to move, so a drag is dropped here with no
        // commit.
        move_.axis = -1;
        return false;
    }
    const Vec3 origin = selected->transform().position();
    // Grows with the camera's distance, so the arrows keep about the same size on screen: at a
    // distance of 10 they are 1.2 long in the world.
    const float reach = camera_.distance() * 0.12f;
    float ox = 0;
    float oy = 0;
    if (!Project(origin, ox, oy)) {
        return false;
    }
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ImVec2 tips[3];
    bool shown[3] = {};
    for (int i = 0; i < 3; ++i) {
        shown[i] = Project(origin + axes[i] * reach, tips[i].x, tips[i].y);
    }
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    int hover = -1;
    // Skipped during a drag, so passing over another arrow does not switch axis. There is no
    // break, so where arrows overlap the later axis wins.
    for (int i = 0; i < 3 && move_.axis < 0; ++i) {
        if (shown[i] && !io.WantCaptureMouse &&
            DistanceToSegment(io.MousePos, ImVec2(ox, oy), tips[i]) < kHandleReach) {
            hover = i;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (shown[i]) {
            const float thick = (i == hover || i == move_.axis) ? 4.0f : 2.5f;
            dl->AddLine(ImVec2(ox, oy), tips[i], kAxisColours[i], thick);
            dl->AddCircleFilled(tips[i], thick * 1.8f, kAxisColours[i]);
        }
    }
    // Alt and Shift with the left button mean orbit and pan in ViewInput, so such a press is left
    // to it.
    if (move_.axis < 0 && hover >= 0 && ImGui::IsMouseClicked(0) && !io.KeyAlt && !io.KeyShift) {
        const ImVec2 a{tips[hover].x - ox, tips[hover].y - oy};
        move_.axis = hover;
        move_.startWorld = origin;
        // The mouse's place along the arrow, as a fraction of the arrow's length. It is measured
        // from the window's corner, which does no harm because just the difference from a later
        // reading counts. The lower limit guards an arrow seen end on, whose drawn length is
        // nearly zero.
        move_.startAlong =
            (io.MousePos.x * a.x + io.MousePos.y * a.y) / std::max(1e-3f, a.x * a.x + a.y * a.y);
        return true;
    }
    if (move_.axis < 0) {
        return false;
    }
    // Along the arrow as drawn: a pixel of drag is as far as a pixel of the arrow's length.
    const int i = move_.axis;
    float sx = 0;
    float sy = 0;
    float tx = 0;
    float ty = 0;
    // Worked out anew from where the drag began, so rounding does not add up from frame to frame.
    // With an arrow 100 pixels long and a reach of 1.2, 50 pixels of drag give 0.5 of the arrow
    // and an offset of 0.6; with Ctrl that is 1.2 steps, rounded to one, so 0.5.
    if (Project(move_.startWorld, sx, sy) && Project(move_.startWorld + axes[i] * reach, tx, ty)) {
        const ImVec2 a{tx - sx, ty - sy};
        const float along =
            (io.MousePos.x * a.x + io.MousePos.y * a.y) / std::max(1e-3f, a.x * a.x + a.y * a.y) -
            move_.startAlong;
        float offset = along * reach;
        if (io.KeyCtrl) {
            offset = std::round(offset / kSnapStep) * kSnapStep;  // whole steps from where the drag began
        }
        selected->transform().SetPosition(move_.startWorld + axes[i] * offset);
        editor_.Touched();
    }
    // Stands outside the test above, so letting go ends the drag even when the arrow cannot be
    // projected. Touched runs as the object moves, while Commit runs once here for the whole drag.
    if (!ImGui::IsMouseDown(0)) {
        move_.axis = -1;
        messages_.Report("Move", editor_.Commit("Move"));
    }
    return true;
}

void EditLoop::DrawSelection() {
    GameObject* selected = editor_.selected();
    if (selected == nullptr) {
        return;
    }
    const editor::Bounds b = editor::TreeBounds(*selected);
    ImVec2 corners[8];
    bool shown[8];
    for (int c = 0; c < 8; ++c) {
        // The three bits of the corner's number choose max or min for x, y and z: corner 5 has
        // bits 1 and 4, so it takes max x, min y and max z.
        const Vec3 p{(c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z};
        shown[c] = Project(p, corners[c].x, corners[c].y);
    }
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Keeps the box's lines inside the view when the selection reaches past its edges; the
    // matching pop follows the loops.
    dl->PushClipRect(ImVec2(view_.x, view_.y), ImVec2(view_.x + view_.w, view_.y + view_.h));
    for (int a = 0; a < 8; ++a) {
        // An edge joins two corners that differ in one bit, and going just from a clear bit to a
        // set one draws each of the 12 edges once. An edge with an end that cannot be projected is
        // left out whole.
        for (const int bit : {1, 2, 4}) {
            const int other = a | bit;
            if (other != a && shown[a] && shown[other]) {
                dl->AddLine(corners[a], corners[other], kSelectionColour, 2.0f);
            }
        }
    }
    dl->PopClipRect();
}

void EditLoop::DrawMenu() {
    if (!ImGui::BeginMainMenuBar()) {
        return;
    }
    editor::LevelDocument& doc = editor_.document();
    if (ImGui::BeginMenu("File")) {
        if (ImGui::MenuItem("Save", "Ctrl+S")) {
            Save(false);
        }
        if (ImGui::MenuItem("Play", "F5", false, !game_.running())) {
            Play();
        }
        ImGui::Separator();
        if (ImGui::MenuItem("Close")) {
            // The same rule as for the window's close button in HandleEvents; the two have to stay
            // in step.
            if (doc.dirty() && options_.frames == 0) {
                askSaveBeforeClose_ = true;
            } else {
                quit_ = true;
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Edit")) {
        const std::string undo = doc.CanUndo() ? "Undo " + doc.UndoLabel() : "Undo";
        const std::string redo = doc.CanRedo() ? "Redo " + doc.RedoLabel() : "Redo";
        if (ImGui::MenuItem(undo.c_str(), "Ctrl+Z", false, doc.CanUndo())) {
            Undo();
        }
        if (ImGui::MenuItem(redo.c_str(), "Ctrl+Y", false, doc.CanRedo())) {
            Redo();
        }
        ImGui::Separator();
        const bool any = editor_.selected() != nullptr;
        if (ImGui::MenuItem("Duplicate", "Ctrl+D", false, any)) {
            messages_.Report("Duplicate", editor_.Duplicate());
            revealSelection_ = true;
        }
        if (ImGui::MenuItem("Delete", "Del", false, any)) {
            messages_.Report("Delete", editor_.Delete());
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Create")) {
        const auto& templates = editor_.scene().templates();
        if (templates.empty()) {
            ImGui::TextDisabled("The level has no templates");
        }
        for (const auto& [name, proto] : templates) {
            if (ImGui::MenuItem(name.c_str())) {
                // New objects appear at the point the camera looks at, brought down to height 0.
                const Vec3 at{camera_.target().x, 0.0f, camera_.target().z};
                messages_.Report("Create " + name, editor_.Instantiate(name, at));
                revealSelection_ = true;
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("View")) {
        // The item is disabled without a selection, which is what allows the dereference below.
        if (ImGui::MenuItem("Frame the selection", "F", false, editor_.selected() != nullptr)) {
            camera_.Frame(editor::TreeBounds(*editor_.selected()), view_.w / view_.h);
        }
        if (ImGui::MenuItem("Frame the level")) {
            if (const std::optional<editor::Bounds> all = editor::SceneBounds(editor_.scene())) {
                camera_.Frame(*all, view_.w / view_.h);
            }
        }
        ImGui::EndMenu();
    }
    // Unlike the menu item, this button can still be pressed while a game runs; Play then answers
    // with a message.
    if (ImGui::Button(game_.running() ? "Playing..." : "Play")) {
        Play();
    }
    if (doc.dirty()) {
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "unsaved changes");
    }
    ImGui::EndMainMenuBar();
}

void EditLoop::DrawPanels() {
    const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, menuHeight_));
    ImGui::SetNextWindowSize(ImVec2(view_.x, view_.h));
    if (ImGui::Begin("Hierarchy", nullptr, fixed)) {
        // Taken and cleared before the hierarchy is drawn, so a request made later in the frame,
        // by ViewInput for instance, lasts until the next one.
        const bool reveal = revealSelection_;
        revealSelection_ = false;
        if (GameObject* clicked = hierarchy_.Draw(editor_, reveal)) {
            // A clicked row may be the target of a reference being picked, so the inspector is
            // offered it before it becomes the selection.
            if (!inspector_.FinishPick(editor_, messages_, pick_, *clicked)) {
                editor_.SelectObject(clicked);
            }
        }
    }
    // ImGui wants End after each Begin, even when Begin returns false, so it stands outside the
    // if.
    ImGui::End();
    ImGui::SetNextWindowPos(ImVec2(view_.x + view_.w, menuHeight_));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - view_.x - view_.w, view_.h));
    if (ImGui::Begin("Inspector", nullptr, fixed)) {
        inspector_.Draw(editor_, messages_, pick_);
    }
    ImGui::End();
}

void EditLoop::DrawStatus() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, view_.y + view_.h));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, io.DisplaySize.y - view_.y - view_.h));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##status", nullptr, flags)) {
        if (const EditMessage* last = messages_.last()) {
            if (last->fault) {
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
            }
            // Drawn unformatted, so a percent sign in a path or an error is shown as it is.
            ImGui::TextUnformatted(last->text.c_str());
            if (last->fault) {
                ImGui::PopStyleColor();
            }
            // Refers to the item drawn just before, so it must directly follow the message's text.
            if (ImGui::IsItemHovered() && messages_.all().size() > 1) {
                ImGui::BeginTooltip();
                const auto& all = messages_.all();
                // Shows the last 12 messages at most: with 20 of them it starts at index 8.
                for (size_t i = all.size() > 12 ? all.size() - 12 : 0; i < all.size(); ++i) {
                    ImGui::TextUnformatted(all[i].text.c_str());
                }
                ImGui::EndTooltip();
            }
        }
        if (pick_.active) {
            ImGui::SameLine();
            ImGui::TextColored(ImVec4(0.45f, 0.75f, 1.0f, 1.0f),
                               "   picking %s: click its target (Esc stops)", pick_.field.c_str());
        }
    }
    ImGui::End();
}

void EditLoop::DrawModals() {
    // The popups are opened here and not where the wish arises, because ImGui ties a popup's name
    // to the window or menu being drawn: opened inside the File menu it would not match the
    // BeginPopupModal below.
    if (askSaveBeforeClose_) {
        ImGui::OpenPopup("Unsaved changes");
        askSaveBeforeClose_ = false;
    }
    if (askOverwrite_) {
        ImGui::OpenPopup("Changed on disk");
        askOverwrite_ = false;
    }
    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("%s has changes that are not saved.", editor_.document().path().c_str());
        if (ImGui::Button("Save and close")) {
            Save(false);
            // A save that fails leaves the document dirty, so the editor stays open. If the file
            // changed on disk, askOverwrite_ was set after its test above and opens its question
            // on the next frame.
            quit_ = !editor_.document().dirty();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Close without saving")) {
            quit_ = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal("Changed on disk", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("%s changed on disk since it was opened or saved here.",
                    editor_.document().path().c_str());
        ImGui::Text("Saving now replaces those changes with the level as edited here.");
        if (ImGui::Button("Overwrite")) {
            Save(true);
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            messages_.Say("Not saved: the file on disk is kept");
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

// One frame; false tells the caller to stop, after which exitCode() holds the result.
bool EditLoop::Tick() {
    HandleEvents();
    WatchPlay();
    if (options_.playAtStart && drawn_ == 0) {
        Play();
    }
    int fbWidth = 0;
    int fbHeight = 0;
    window_.DrawableSize(fbWidth, fbHeight);
    window_.BeginUiFrame();
    const ImGuiIO& io = ImGui::GetIO();
    // Must follow BeginUiFrame, which sets the display size and starts the ImGui frame that the
    // row heights come from.
    Layout(io.DisplaySize.x, io.DisplaySize.y);
    if (drawn_ == 0) {
        FrameAtStart();
    }
    // Handled before the camera is copied and the scene drawn, so an undo or a newly framed object
    // shows in this same frame.
    Shortcuts();

    SceneView::CameraView view;
    view.eye = camera_.eye();
    view.forward = camera_.forward();
    view.up = camera_.up();
    view.fieldOfView = camera_.fieldOfView;
    view.nearClip = camera_.nearClip;
    view.farClip = camera_.farClip;
    // The fog starts beyond what is looked at, so a whole city framed from afar stays clear.
    view.fogStart += camera_.distance();
    view.fogEnd += camera_.distance();
    if (const Camera* main = Camera::Main(editor_.document().context())) {
        view.sky = main->background;  // the level's own sky
    }
    const float sx = io.DisplaySize.x > 0 ? static_cast<float>(fbWidth) / io.DisplaySize.x : 1.0f;
    const float sy = io.DisplaySize.y > 0 ? static_cast<float>(fbHeight) / io.DisplaySize.y : 1.0f;
    // The view is measured from the top, whereas this rectangle starts from the bottom as OpenGL's
    // do: with 800 pixels of height, view_.y 20 and view_.h 740 its lower edge is at 40.
    const SceneView::Rect area{static_cast<int>(view_.x * sx),
                               static_cast<int>(static_cast<float>(fbHeight) - (view_.y + view_.h) * sy),
                               std::max(1, static_cast<int>(view_.w * sx)),
                               std::max(1, static_cast<int>(view_.h * sy))};
    if (indexed_ != editor_.document().generation()) {
        // Each change reloads the level, and an edit-mode level lists its drawables only when asked.
        RenderWorld::Of(editor_.document().context()).IndexScene(editor_.scene());
        indexed_ = editor_.document().generation();
    }
    scene_.Draw(editor_.document().context(), view, area, fbWidth, fbHeight);

    DrawMenu();
    DrawPanels();
    ViewInput();
    // After ViewInput, so the box is drawn round the object where this frame's drag has put it.
    DrawSelection();
    DrawStatus();
    DrawModals();
    UpdateTitle();
    window_.RenderUi();
    ++drawn_;
    // The screenshot is taken after RenderUi and before any Swap, so it reads the finished back
    // buffer, panels included. The last frame of a fixed run is not swapped.
    if (options_.frames > 0 && drawn_ >= options_.frames) {
        if (!options_.screenshot.empty()) {
            std::string error;
            if (!WriteScreenshot(fbWidth, fbHeight, options_.screenshot, error)) {
                std::fprintf(stderr, "lootrun edit: %s\n", error.c_str());
                exitCode_ = 1;
            }
        }
        if (game_.running()) {
            // Blocks until the game has ended, and may still set exitCode_ to 1 before the caller
            // reads it.
            PlayEnded(game_.Wait());  // a fixed run leaves no game behind
        }
        return false;
    }
    window_.Swap();
    // Counted from the construction of the loop; 0 means no limit.
    if (options_.quitAfter > 0.0 && Seconds() - startedAt_ >= options_.quitAfter) {
        quit_ = true;
    }
    return !quit_;
}

}  // namespace lr::desktop
