/*
 * Runs the desktop game one displayed frame at a time. Tick handles the queued window events, asks
 * the clock how many game frames are due, steps the session that many times, then draws the result
 * and swaps. Events only change the hands, the pad, the window and the pause and quit flags;
 * StepGame later turns hands and pad into one input frame per game frame, unless a bot supplies
 * it. A fixed run ends inside Tick, before the swap.
 */
#include "app/desktop/play_loop.hpp"

#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>

#include "app/desktop/desktop_window.hpp"
#include "app/desktop/overlays.hpp"
#include "app/desktop/screenshot.hpp"
#include "app/desktop/sdl_audio_backend.hpp"
#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "platform/core/context.hpp"

namespace lr::desktop {

namespace {

FrameClock ClockFor(app::GameSession& session, const PlayLoopOptions& options) {
    const double step = session.context().time().fixedStep;
    return options.frames > 0 ? FrameClock::FixedRun(step, options.frames) : FrameClock::FreePlay(step);
}

}  // namespace

// Members initialise in declaration order, so last_ is set before started_ copies it. Time spent
// between construction and the first Tick therefore counts as elapsed, and towards quitAfter.
PlayLoop::PlayLoop(app::GameSession& session, DesktopWindow& window, GameView& view,
                   const PlayLoopOptions& options, std::unique_ptr<app::HumanDriver> bot,
                   app::InputRecorder* recorder, SdlAudioBackend* audio)
    : session_(session),
      window_(window),
      view_(view),
      options_(options),
      bot_(std::move(bot)),
      recorder_(recorder),
      audio_(audio),
      clock_(ClockFor(session, options)),
      last_(Clock::now()),
      started_(last_) {}

// Defined here because the header only forward-declares HumanDriver, and unique_ptr needs the
// complete type to delete it.
PlayLoop::~PlayLoop() = default;

void PlayLoop::HandleEvent(const SDL_Event& e, const Viewport& view, const ViewMapping& mapping) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    pad_.HandleEvent(e);
    if (e.type == SDL_QUIT) {
        quit_ = true;
    } else if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_ESCAPE) {
        paused_ = !paused_;
    } else if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11) {
        window_.ToggleFullscreen();
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        const Vec2 at = mapping.ToView(e.button.x, e.button.y);
        // The view gets the press first, and only a press it turns down reaches the hands, so one
        // click never does both.
        if (!view_.Click(session_.context(), at, view)) {
            hands_.PointerDown(at);
        }
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        hands_.PointerUp();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        hands_.PointerUp();  // the release may never reach an unfocused window
    } else if (e.type == SDL_MOUSEMOTION) {
        hands_.PointerMove(mapping.ToView(e.motion.x, e.motion.y));
    }
}

void PlayLoop::StepGame(const Viewport& view) {
    // frame() + 1 is the number of the frame about to run. With a bot the hands are not asked for
    // input at all.
    const app::InputFrame in = bot_ ? bot_->Next(session_)
                                    : hands_.NextFrame(session_.frame() + 1, KeyAxes(pad_),
                                                       app::HumanJoystickRadius(session_.context()));
    if (recorder_ != nullptr) {
        recorder_->Write(in);
    }
    const Vec2 at = hands_.pointerAt();
    // Flips y from top-down to bottom-up: in a view 720 high, a pointer at y 100 is passed on as
    // 620.
    const Vec2 pointer{at.x, static_cast<float>(view.h) - at.y};
    session_.Step(in, hands_.pointerDown() ? &pointer : nullptr);
    if (audio_ != nullptr) {
        const std::vector<std::string> clips = sounds_.TakeNew(session_.context());
        if (!clips.empty()) {
            audio_->Prepare(clips);
        }
    }
}

// Called before the swap, because the back buffer's contents are undefined after it. With no
// screenshot path there is nothing to write, and the result is true.
bool PlayLoop::Finish(int windowWidth, int windowHeight) {
    std::string error;
    if (!options_.screenshot.empty() &&
        !WriteScreenshot(windowWidth, windowHeight, options_.screenshot, error)) {
        std::fprintf(stderr, "lootrun play: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayLoop::Tick() {
    Context& context = session_.context();
    int w = 0;
    int h = 0;
    window_.DrawableSize(w, h);
    // At least 1 by 1, so a window with no drawable area still gives a usable aspect ratio.
    const Viewport before{0, 0, std::max(1, w), std::max(1, h)};
    const ViewMapping mapping = ViewMapping::For(window_.sdl(), before.origin());
    options_.keys.PushDue(session_.frame());
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        HandleEvent(e, before, mapping);
    }
    // A resize or a switch to full screen among those events shows in this very frame: drawn at
    // the old size, the frame would fill only part of the window.
    window_.DrawableSize(w, h);
    const Viewport view{0, 0, std::max(1, w), std::max(1, h)};
    GameView::FitCamera(context, view);

    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    // Updated while paused too, so a long pause does not come back as one huge elapsed time.
    last_ = now;
    const int due = clock_.Due(elapsed, paused_, session_.frame());
    for (int i = 0; i < due; ++i) {
        StepGame(view);
    }

    window_.BeginUiFrame();
    markReader_.Read(context, marks_);
    view_.Draw(context, view, w, h, &marks_);
    if (!bot_ && hands_.pointerDown()) {
        if (const FloatingJoystick* joystick = app::HumanJoystick(session_.context())) {
            DrawJoystick(*joystick, view);
        }
    }
    if (paused_) {
        DrawPauseOverlay(w, h);
    }
    window_.RenderUi();
    // The last frame of a fixed run is neither swapped nor added to the stats.
    if (clock_.Finished(session_.frame())) {
        if (!Finish(w, h)) {
            exitCode_ = 1;
        }
        return false;
    }
    window_.Swap();
    // The game's own frame timer: input, the game frames, drawing and the swap.
    stats_.Add(std::chrono::duration<double>(Clock::now() - now).count());
    if (options_.quitAfter > 0.0 &&
        std::chrono::duration<double>(Clock::now() - started_).count() >= options_.quitAfter) {
        return false;
    }
    // A quit request still lets the current frame finish, since it is only tested here.
    return !quit_;
}

}  // namespace lr::desktop
