/*
 * Runs the watch window, one displayed frame per Tick: events are read, the playback advances, the
 * game and panels are drawn, and what the panels asked for is carried out after the swap. Most
 * keys and the panels describe their wishes in a WatchRequests, which Apply turns into calls on
 * the playback and the camera. JumpTo can draw whole progress frames of its own through
 * ShowProgressFrame, so it has to run outside a UI frame that is still open. DrawGame refills
 * leaders_, which the panel and Apply then read, so both work from the last frame drawn.
 */
#include "app/desktop/watch_loop.hpp"

#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/desktop/desktop_window.hpp"
#include "app/desktop/frame_clock.hpp"
#include "app/desktop/game_view.hpp"
#include "app/desktop/gl_api.hpp"
#include "app/desktop/screenshot.hpp"
#include "app/desktop/sdl_input.hpp"
#include "app/desktop/watch_overlay.hpp"
#include "app/game_readout.hpp"
#include "app/match_report.hpp"
#include "app/watch/match_playback.hpp"
#include "app/watch/timeline_scale.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/follow_camera.hpp"

namespace lr::desktop {

namespace {

// Below this width the leaders panel gives way to the game.
constexpr int kPanelWidth = 330;
constexpr int kStripHeight = 92;
// A jump shows its progress once it has taken this long.
constexpr double kQuietJumpSeconds = 0.3;

// Turns a length of time into a number of frames, rounded to the nearest: with frames of 0.02 s, 5
// s gives 250. The result is unsigned, so seconds must not be negative.
uint64_t Seconds(const app::MatchTimeline& timeline, double seconds) {
    return static_cast<uint64_t>(std::llround(seconds / timeline.frameSeconds()));
}

}  // namespace

// Empties the event queue itself, because Tick does not run during the work; apart from Esc and
// closing the window, events reach ImGui alone, so other keys pressed meanwhile do nothing to the
// match. quit is set but never cleared here, so the caller initialises it. The frame is still
// drawn and swapped when the viewer has asked to stop.
bool ShowProgressFrame(DesktopWindow& window, const char* what, double done, bool& quit) {
    SDL_Event e;
    bool stop = false;
    while (SDL_PollEvent(&e) != 0) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) {
            quit = true;
            stop = true;
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) {
            // Esc stops only the work; quit stays as it was, which lets the caller tell it from
            // closing the window.
            stop = true;
        }
    }
    int w = 0;
    int h = 0;
    window.DrawableSize(w, h);
    window.BeginUiFrame();
    glViewport(0, 0, w, h);
    glClearColor(0.05f, 0.06f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawProgress(w, h, what, done);
    window.RenderUi();
    window.Swap();
    return !stop;
}

// started_ copies last_, which works because last_ is declared before it and so is initialised
// first.
WatchLoop::WatchLoop(app::MatchPlayback& playback, DesktopWindow& window, GameView& view,
                     const WatchLoopOptions& options)
    : playback_(playback),
      window_(window),
      view_(view),
      options_(options),
      last_(Clock::now()),
      started_(last_) {}

WatchLoop::Layout WatchLoop::LayOut(int width, int height) const {
    Layout l;
    l.width = width;
    l.height = height;
    // The panel shows only if the game keeps at least as much width as the panel takes: at 660
    // pixels each gets 330, at 659 the game has it all.
    const int panel = width - kPanelWidth >= kPanelWidth ? kPanelWidth : 0;
    // A low window gives the strip at most a third of its height: the full 92 pixels from a height
    // of 276, but 80 at 240.
    const int strip = std::min(kStripHeight, height / 3);
    // At least one pixel each way, so a window of no size still gives a usable viewport.
    const int gameW = std::max(1, width - panel);
    const int gameH = std::max(1, height - strip);
    l.game = {0, 0, gameW, gameH};  // the game fills its part of the window, laid out for its shape
    l.strip = {0.0f, static_cast<float>(gameH), static_cast<float>(width), static_cast<float>(strip)};
    l.panel = {static_cast<float>(gameW), 0.0f, static_cast<float>(panel), static_cast<float>(gameH)};
    return l;
}

bool WatchLoop::JumpTo(uint64_t frame) {
    const auto start = Clock::now();
    std::string error;
    // The callback returns true to go on. During the first moments it neither draws nor reads
    // events, so a short jump passes without a flash of the progress bar; later calls each show a
    // full frame and pass on the viewer's wish to stop.
    const bool ok = playback_.JumpTo(frame, error, [&](double done) {
        if (std::chrono::duration<double>(Clock::now() - start).count() < kQuietJumpSeconds) {
            return true;
        }
        return ShowProgressFrame(window_, "Playing the match to that moment", done, quit_);
    });
    // A failed jump ends the whole watch: quit_ makes Tick return false, and exitCode_ carries the
    // failure to the caller.
    if (!ok) {
        std::fprintf(stderr, "lootrun watch: %s\n", error.c_str());
        exitCode_ = 1;
        quit_ = true;
    }
    camera_.Snap();
    last_ = Clock::now();  // the time the jump took is not owed to the playback
    return !quit_;
}

// Runs while Tick reads events, before its UI frame begins, so a jump asked for here may show
// progress frames at once. Full screen is the one key handled directly instead of through Apply.
void WatchLoop::HandleKey(const SDL_Keysym& key) {
    const app::MatchTimeline& timeline = playback_.timeline();
    const uint64_t frame = playback_.frame();
    // N and P search from a lead-in past the current frame, so an event closer ahead than that
    // counts as already reached. With a lead-in of 100 frames at frame 1000, N looks after 1100
    // and P before 1100.
    const uint64_t leadIn = Seconds(timeline, app::kLeadInSeconds);
    const uint64_t stride = Seconds(timeline, (key.mod & KMOD_SHIFT) != 0 ? 1.0 : 5.0);
    WatchRequests r;
    switch (key.sym) {
        case SDLK_SPACE:
        case SDLK_ESCAPE:
            r.togglePause = true;
            break;
        case SDLK_PERIOD:
            r.step = true;
            break;
        case SDLK_COMMA:
            r.stepBack = true;
            break;
        case SDLK_LEFT:
            // Frames are unsigned, so going back past the start must stop at 0 instead of
            // wrapping: frame 100 less a stride of 250 gives 0.
            r.jumpTo = frame > stride ? frame - stride : 0;
            break;
        case SDLK_RIGHT:
            r.jumpTo = frame + stride;
            break;
        case SDLK_UP:
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            r.faster = true;
            break;
        case SDLK_DOWN:
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            r.slower = true;
            break;
        case SDLK_HOME:
            r.jumpTo = 0;
            break;
        case SDLK_END:
            r.jumpTo = playback_.lastFrame();
            break;
        case SDLK_n:
        case SDLK_PAGEDOWN:
            // With no further event the request stays empty and the key does nothing.
            if (const app::TimelineEvent* next = timeline.NextAfter(frame + leadIn)) {
                r.jumpTo = app::FrameToWatch(timeline, *next);
            }
            break;
        case SDLK_p:
        case SDLK_PAGEUP:
            if (const app::TimelineEvent* last = timeline.LastBefore(frame + leadIn)) {
                r.jumpTo = app::FrameToWatch(timeline, *last);
            }
            break;
        case SDLK_o:
            r.overview = true;
            break;
        case SDLK_F11:
            window_.ToggleFullscreen();
            break;
        default:
            // Digits name players from 0. SDL orders the keypad codes 1 to 9 and then 0, so keypad
            // zero falls outside the range and has its own case; keypad 3 gives 2 + 1 = 3.
            if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
                r.follow = static_cast<int>(key.sym - SDLK_0);
            } else if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9) {
                r.follow = static_cast<int>(key.sym - SDLK_KP_1) + 1;
            } else if (key.sym == SDLK_KP_0) {
                r.follow = 0;
            }
    }
    Apply(r);
}

// ImGui sees every event first, and its capture flags then keep presses and wheel turns meant for
// a panel away from the game. Button release and motion skip that test, so a drag begun over the
// game continues and ends properly even when the pointer is over a panel.
void WatchLoop::HandleEvent(const SDL_Event& e, const Layout& layout) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    const ViewMapping mapping = ViewMapping::For(window_.sdl(), layout.game.origin());
    if (e.type == SDL_QUIT) {
        quit_ = true;
    } else if (e.type == SDL_KEYDOWN && !io.WantCaptureKeyboard) {
        HandleKey(e.key.keysym);
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && !io.WantCaptureMouse) {
        const Vec2 at = mapping.ToView(e.button.x, e.button.y);
        // Positions are relative to the game's picture, so a press on the strip or the panel falls
        // outside these bounds.
        if (at.x < 0.0f || at.y < 0.0f || at.x > static_cast<float>(layout.game.w) ||
            at.y > static_cast<float>(layout.game.h)) {
            return;
        }
        // A scoreboard row follows its player; no click ever reaches the game's own buttons.
        const int player = app::PlayerOfScoreboardRow(view_.ImageAt(playback_.context(), at, layout.game));
        if (player >= 0) {
            camera_.Follow(player);
        } else if (camera_.mode() == app::WatchCamera::Mode::Overview) {
            dragging_ = true;
            dragFrom_ = at;
        }
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        dragging_ = false;
    } else if (e.type == SDL_MOUSEMOTION && dragging_) {
        const Vec2 at = mapping.ToView(e.motion.x, e.motion.y);
        Vec3 lo;
        Vec3 hi;
        Context& context = playback_.context();
        // The longer side of the walkable area in metres; without a mesh, 60 matches the square
        // DrawGame falls back to.
        const float span = context.HasStatics<NavWorld>() && NavWorld::Of(context).MeshBounds(lo, hi)
                               ? std::max(hi.x - lo.x, hi.z - lo.z)
                               : 60.0f;
        // One pixel's share of the visible ground: a span of 200 m at zoom 2 in a picture 800
        // pixels high gives 0.125 m.
        const float metresPerPixel = span / camera_.zoom() / static_cast<float>(std::max(1, layout.game.h));
        // The ground follows the pointer: the view moves the other way.
        const Vec3 forward = Normalized(Vec3{lastForward_.x, 0.0f, lastForward_.z});
        // The last drawn direction, flattened to the ground, gives both pan axes: looking along
        // +z, right is +x.
        const Vec3 right{forward.z, 0.0f, -forward.x};
        const Vec2 d{(at.x - dragFrom_.x) * metresPerPixel, (at.y - dragFrom_.y) * metresPerPixel};
        // At 0.125 m per pixel, dragging 8 pixels right moves the view 1 m left; dragging down
        // moves it forward, as screen y grows downwards.
        const Vec3 move = right * -d.x + forward * d.y;
        camera_.Pan({move.x, move.z});
        // Each motion event pans by its own step only, so the start point moves along with the
        // pointer.
        dragFrom_ = at;
    } else if (e.type == SDL_MOUSEWHEEL && !io.WantCaptureMouse) {
        // Zoom multiplies, so a notch up and a notch down cancel out; two notches up give about
        // 1.32.
        camera_.Zoom(std::pow(1.15f, static_cast<float>(e.wheel.y)));
    }
}

// Requests are independent and handled in this order, not as alternatives. Call it only between UI
// frames, since a jump may draw its own.
void WatchLoop::Apply(const WatchRequests& r) {
    if (r.togglePause) {
        playback_.SetPaused(!playback_.paused());
    }
    if (r.faster) {
        playback_.Faster();
    }
    if (r.slower) {
        playback_.Slower();
    }
    if (r.step) {
        // Pausing first keeps the playback from running on past the single frame.
        playback_.SetPaused(true);
        playback_.StepFrame();
    }
    // At frame 0 there is nothing earlier, and subtracting one from the unsigned frame would wrap.
    if (r.stepBack && playback_.frame() > 0) {
        playback_.SetPaused(true);
        JumpTo(playback_.frame() - 1);
    }
    // Tests whether a target is present, not its value, because frame 0 is a valid target.
    if (r.jumpTo) {
        JumpTo(*r.jumpTo);
    }
    if (r.overview) {
        camera_.ShowOverview();
    }
    if (r.follow >= 0) {
        // A number that belongs to no leader in the last drawn frame is ignored; before the first
        // DrawGame the list is empty, so nobody can be followed this way.
        for (const app::LeaderView& v : leaders_) {
            if (v.player == r.follow) {
                camera_.Follow(r.follow);
            }
        }
    }
}

// Called on every Tick, it prints once, as soon as a result exists; printed_ also tells the end of
// a fixed run whether the summary went out. The flush hands it to a reading program at once.
void WatchLoop::ReportStandings() {
    const app::LevelResult* result = playback_.liveResult();
    if (options_.printStandings && !printed_ && result != nullptr) {
        std::fputs(app::SummaryJson(options_.seed, {*result}).c_str(), stdout);
        std::fflush(stdout);
        printed_ = true;
    }
}

// Collects what the watch camera needs from the game, lets it choose a pose, then draws the
// overlay and the game with that pose. The leaders are read first because the followed position
// and the overlay both depend on them.
void WatchLoop::DrawGame(const Layout& layout, float seconds) {
    Context& context = playback_.context();
    app::ReadLeaderViews(context, &playback_.driver(), leaders_);
    const Camera* gameCamera = Camera::Main(context);
    const SceneView::CameraView gameView = SceneView::ViewOf(gameCamera);
    app::WatchCamera::Scene scene;
    scene.game = {gameView.eye, gameView.forward, gameView.up, gameView.fieldOfView};
    // The game camera's own position stands in when it has no FollowCamera with a target.
    scene.gameTarget = gameView.eye;
    if (gameCamera != nullptr) {
        if (const auto* rig = gameCamera->gameObject().GetComponent<FollowCamera>();
            rig != nullptr && rig->target) {
            scene.gameTarget = rig->target->transform().position();
        }
    }
    for (const app::LeaderView& v : leaders_) {
        if (v.player == camera_.followed()) {
            scene.hasFollowed = true;
            scene.followed = v.position;
            scene.followedIsGameTarget = v.human;
        }
    }
    if (!context.HasStatics<NavWorld>() ||
        !NavWorld::Of(context).MeshBounds(scene.boundsMin, scene.boundsMax)) {
        // Without a mesh, the bounds are a 60 m square around the game's target.
        scene.boundsMin = scene.gameTarget - Vec3{30.0f, 0.0f, 30.0f};
        scene.boundsMax = scene.gameTarget + Vec3{30.0f, 0.0f, 30.0f};
    }
    scene.aspect = static_cast<float>(layout.game.w) / static_cast<float>(std::max(1, layout.game.h));
    const app::ViewPose pose = camera_.Update(scene, seconds);
    lastForward_ = pose.forward;
    // Starts from the game's view so that everything but the pose and field of view, such as the
    // clip distances, stays the game's own.
    SceneView::CameraView view = gameView;
    view.eye = pose.eye;
    view.forward = pose.forward;
    view.up = pose.up;
    view.fieldOfView = pose.fieldOfView;

    // The overlay lies over the city and under the game's own widgets.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Viewport& g = layout.game;
    // The background list covers the whole window, so without this clip, paths leading out of view
    // would run across the strip and the panel.
    dl->PushClipRect(ImVec2(static_cast<float>(g.x), static_cast<float>(g.y)),
                     ImVec2(static_cast<float>(g.x + g.w), static_cast<float>(g.y + g.h)), true);
    const bool overview = camera_.mode() == app::WatchCamera::Mode::Overview;
    DrawLeaderOverlay(*dl, ViewProjection(view, g), leaders_, overview ? -1 : camera_.followed());
    dl->PopClipRect();
    if (camera_.showsGameCamera()) {
        view_.Draw(context, g, layout.width, layout.height);
    } else {
        view_.Draw(context, view, g, layout.width, layout.height);
    }
}

// The layout is fixed before events are read, so one Tick handles clicks and draws with the same
// rectangles; a change of window size shows in the next Tick.
bool WatchLoop::Tick() {
    int w = 0;
    int h = 0;
    window_.DrawableSize(w, h);
    const Layout layout = LayOut(w, h);
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        HandleEvent(e, layout);
    }
    if (quit_) {
        return false;
    }
    GameView::FitCamera(playback_.context(), layout.game);

    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    const bool fixedRun = options_.frames > 0;
    if (fixedRun) {
        // Set on the first Tick, so frames count from wherever an earlier jump left the playback:
        // starting at 500 with 100 frames, the run ends at 600.
        if (fixedEnd_ == 0) {
            fixedEnd_ = playback_.frame() + options_.frames;
        }
        // A fixed run ignores the clock and plays a batch of frames for each one drawn, never
        // passing fixedEnd_ and stopping early when the playback has no more.
        for (int i = 0; i < FrameClock::kFixedRunFramesPerDraw && playback_.frame() < fixedEnd_; ++i) {
            if (!playback_.StepFrame()) {
                break;
            }
        }
    } else {
        playback_.Advance(elapsed);
    }
    ReportStandings();

    window_.BeginUiFrame();
    DrawGame(layout, static_cast<float>(elapsed));
    // The panels only record what was clicked; acting on it here could start a progress frame
    // inside this one.
    WatchRequests requests;
    DrawControlStrip(layout.strip, playback_, requests);
    if (layout.panel.w > 0.0f) {
        DrawLeadersPanel(layout.panel, playback_, camera_, leaders_, requests);
    }
    window_.RenderUi();
    // Comes after the UI is rendered and before the swap, while the back buffer still holds the
    // finished picture. A match that ends early ends the run too.
    if (fixedRun && (playback_.frame() >= fixedEnd_ || playback_.atEnd())) {
        std::string error;
        if (!options_.screenshot.empty() && !WriteScreenshot(w, h, options_.screenshot, error)) {
            std::fprintf(stderr, "lootrun watch: %s\n", error.c_str());
            exitCode_ = 1;
        } else if (options_.printStandings && !printed_) {
            std::fprintf(stderr,
                         "lootrun watch: the match had not ended at frame %llu, so no standings to print\n",
                         static_cast<unsigned long long>(playback_.frame()));
            exitCode_ = 1;
        }
        return false;
    }
    window_.Swap();
    // The frame is finished, so a jump may now draw its own frames.
    Apply(requests);
    // Measured from the loop's construction, so time spent in jumps counts as well.
    if (options_.quitAfter > 0.0 &&
        std::chrono::duration<double>(Clock::now() - started_).count() >= options_.quitAfter) {
        return false;
    }
    // Apply may have set quit_ through a jump that failed or was ended by closing the window.
    return !quit_;
}

}  // namespace lr::desktop
