#pragma once
// The desktop game's frame, one displayed frame per Tick: the window's events, the game frames
// that are due (the human's hands or the autopilot drive the human leader; input may be recorded),
// the drawing and the swap. The loop itself belongs to the caller: `while (loop.Tick()) {}` on the
// desktop, a browser's main-loop callback elsewhere, so nothing here blocks.
#include <chrono>
#include <memory>
#include <string>

#include "app/desktop/frame_clock.hpp"
#include "app/desktop/frame_stats.hpp"
#include "app/desktop/game_view.hpp"
#include "app/desktop/hands.hpp"
#include "app/desktop/scripted_keys.hpp"
#include "app/desktop/sdl_input.hpp"
#include "app/game_readout.hpp"
#include "app/input_recording.hpp"

namespace lr::app {
class GameSession;
class HumanDriver;
}  // namespace lr::app

namespace lr::desktop {

class DesktopWindow;
class SdlAudioBackend;

struct PlayLoopOptions {
    uint64_t frames = 0;     // > 0: run exactly this many game frames, then stop
    std::string screenshot;  // with frames: the last frame as a PNG
    double quitAfter = 0.0;  // > 0: close after this many seconds of wall-clock time
    ScriptedKeys keys;       // presses planned for game frames
};

class PlayLoop {
public:
    // bot: plays the human leader instead of the player's hands (may be null). recorder: where
    // the input frames go (may be null). audio: whose clips to prepare (may be null). All must
    // outlive the loop; the view must be initialised.
    PlayLoop(app::GameSession& session, DesktopWindow& window, GameView& view, const PlayLoopOptions& options,
             std::unique_ptr<app::HumanDriver> bot, app::InputRecorder* recorder, SdlAudioBackend* audio);
    ~PlayLoop();

    // One displayed frame; false once the game should close (the window closed, a fixed run or
    // the time limit done, or a screenshot failed: see exitCode).
    bool Tick();
    int exitCode() const { return exitCode_; }
    const FrameStats& stats() const { return stats_; }
    bool paused() const { return paused_; }

private:
    using Clock = std::chrono::steady_clock;

    void HandleEvent(const SDL_Event& e, const Viewport& view, const ViewMapping& mapping);
    void StepGame(const Viewport& view);
    // The fixed run's end: the picture, if one was asked for. False when it could not be written.
    bool Finish(int windowWidth, int windowHeight);

    app::GameSession& session_;
    DesktopWindow& window_;
    GameView& view_;
    PlayLoopOptions options_;
    std::unique_ptr<app::HumanDriver> bot_;
    app::InputRecorder* recorder_;
    SdlAudioBackend* audio_;
    app::SoundClipWatch sounds_;
    app::MarkReader markReader_;
    app::WorldMarks marks_;
    Hands hands_;
    Gamepad pad_;
    FrameClock clock_;
    FrameStats stats_;
    Clock::time_point last_;
    Clock::time_point started_;
    bool paused_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
};

}  // namespace lr::desktop
