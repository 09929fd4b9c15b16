/*
 * Plays a match once without pacing to record its timeline, then again from the start at the
 * viewer's speed. Open runs Prepare, which fixes the options, level texts and driver prototype,
 * and then Read, which scans the first run to its end and swaps in a fresh one. Frames only step
 * forward, so going back means a new run from frame zero. The timeline fits what is watched
 * because each run starts from the same options, texts and prototype.
 */
#include "app/watch/match_playback.hpp"

#include <algorithm>
#include <cmath>

#include "app/balance/level_overrides.hpp"
#include "app/human_driver.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/ui/ui_button.hpp"
#include "support/match_trace.hpp"

namespace lr::app {

namespace {

// After the result screen is ready the timeline runs on a second, so the screen is seen.
constexpr uint64_t kFramesAfterReady = 60;
// A level without a result screen is shown this long past its end.
constexpr uint64_t kMostFramesAfterEnd = 60ull * 30ull;

}  // namespace

struct MatchPlayback::Run {
    // Declared first so it goes last: the driver and the reporter point into its context.
    GameSession session;
    std::unique_ptr<HumanDriver> driver;
    std::unique_ptr<MatchReporter> reporter;
    LevelRun level;
    LevelResult result;
};

MatchPlayback::MatchPlayback() = default;
MatchPlayback::~MatchPlayback() = default;

// Needs a live run, as do context() and driver() below. StartRun destroys that run, so a reference
// from here must not be kept across a backward jump.
GameSession& MatchPlayback::session() {
    return live_->session;
}

Context& MatchPlayback::context() {
    return live_->session.context();
}

const HumanDriver& MatchPlayback::driver() const {
    return *live_->driver;
}

// Stays null until the run being watched reaches its own end, although the scan already knows the
// result.
const LevelResult* MatchPlayback::liveResult() const {
    return live_ != nullptr && live_->level.ended ? &live_->result : nullptr;
}

uint64_t MatchPlayback::frame() const {
    return live_ != nullptr ? live_->session.frame() : 0;
}

std::unique_ptr<MatchPlayback::Run> MatchPlayback::StartRun(std::string& error) {
    // One run at a time: the game reaches its context as the most recent live one.
    live_.reset();
    auto run = std::make_unique<Run>();
    if (!run->session.Boot(options_.session, levels_, error)) {
        return nullptr;
    }
    // The prototype is not stepped itself; each run takes its own driver from it, so nothing a
    // driver gathers in one run reaches the next.
    run->driver = prototype_->Restarted();
    run->reporter = std::make_unique<MatchReporter>(run->session.context());
    run->reporter->BeginLevel(run->level);
    return run;
}

// Runs one frame. StepLevel handles the level until it has ended; after that only plain frames are
// run, and those cannot report a failure.
bool MatchPlayback::StepRun(Run& run, std::string& error) {
    if (!run.level.ended) {
        return run.reporter->StepLevel(run.session, *run.driver, run.level, run.result, error) !=
               LevelStep::Failed;
    }
    run.reporter->Step(run.session, *run.driver);  // the banner and the result screen
    return true;
}

bool MatchPlayback::Open(const WatchOptions& options, std::string& error, const PlaybackProgress& progress) {
    return Prepare(options, error) && Read(error, progress);
}

bool MatchPlayback::Prepare(const WatchOptions& options, std::string& error) {
    options_ = options;
    levels_.reset();
    live_.reset();
    prototype_ = MakeHumanDriver(options.human, options.session.seed, error);
    if (!prototype_) {
        return false;
    }
    std::vector<FieldOverride> overrides(options.sets.size());
    for (size_t i = 0; i < options.sets.size(); ++i) {
        if (!ParseFieldOverride("--set", options.sets[i], overrides[i], error)) {
            return false;
        }
    }
    // Every run plays these texts, whatever happens to the files while the match is watched.
    if (!OpenLevels(options.session.levelDir, overrides, levels_, error)) {
        return false;
    }
    live_ = StartRun(error);  // the run the match is read with
    return live_ != nullptr;
}

bool MatchPlayback::Read(std::string& error, const PlaybackProgress& progress) {
    // The scan must see the match from its first frame, so a run that has already been stepped is
    // refused.
    if (!live_ || live_->level.framesRun > 0) {
        error = "the match is read once, right after Prepare";
        return false;
    }
    if (!Scan(error, progress)) {
        live_.reset();
        return false;
    }
    // The scanned run stands at its end, so watching begins on a new one with no frames owed.
    live_ = StartRun(error);
    dueFrames_ = 0.0;
    return live_ != nullptr;
}

bool MatchPlayback::Scan(std::string& error, const PlaybackProgress& progress) {
    timeline_ = MatchTimeline{};
    Run& run = *live_;
    Context& context = run.session.context();
    timeline_.SetFrameSeconds(context.time().fixedStep);
    // The observer feeds timeline_ during the scan only. Later runs have contexts of their own and
    // get no observer, so watching adds nothing to the timeline.
    MatchTrace::Of(context).SetObserver(
        [this](uint64_t frame, std::string_view type, std::initializer_list<TraceValue> values) {
            timeline_.Record(frame, type, values);
        });
    uint64_t endFrame = 0;
    while (true) {
        if (!StepRun(run, error)) {
            return false;
        }
        const uint64_t frame = run.session.frame();
        timeline_.NoteLead(frame, CurrentLead(context));
        // A level start of 0 means not set yet, which keeps the players from being recorded again
        // on each later frame.
        if (run.level.started && timeline_.levelStart() == 0) {
            timeline_.SetLevelStart(run.level.startFrame);
            std::vector<TimelinePlayer> players;
            if (const LootrunManager* manager = LootrunManager::instance(context)) {
                for (const PlayerData& p : manager->playerDataList) {
                    players.push_back({p.id, p.name, p.colors.availableUnitColor});
                }
            }
            timeline_.SetPlayers(std::move(players));
        }
        if (run.level.ended && endFrame == 0) {
            endFrame = frame;
            timeline_.SetLevelEnd(frame);
            // Copied because Read throws the scanned run away, and its result with it.
            scanned_ = run.result;
        }
        if (endFrame != 0) {
            const UiButton* reset = ResetButton(context);
            // The scan goes on past the level's end until the reset button responds, or for at
            // most 60 * 30 = 1800 frames when it never does.
            if ((reset != nullptr && reset->Responds()) || frame >= endFrame + kMostFramesAfterEnd) {
                break;
            }
        }
        if (progress && frame % kProgressEvery == 0) {
            const LootrunManager* manager = LootrunManager::instance(context);
            // Progress is the share of the level clock that has run: a timer at 45 of 180 gives
            // 0.25. The levelTime test guards the division, and min holds the value at 1 after the
            // end.
            const double done = manager != nullptr && manager->levelTime > 0.0f && run.level.started
                                    ? std::min(1.0, static_cast<double>(manager->timer / manager->levelTime))
                                    : 0.0;
            if (!progress(done)) {
                error = "stopped while reading the match";
                return false;
            }
        }
    }
    timeline_.SetLastFrame(run.session.frame() + kFramesAfterReady);
    MatchTrace::Of(context).SetObserver({});
    return true;
}

void MatchPlayback::SetSpeed(double speed) {
    const double clamped = std::clamp(speed, kMinSpeed, kMaxSpeed);
    // Rounds to the nearest power of two on a log scale: where the limits allow it, 3 has a log2
    // of about 1.58, which rounds to 2 and gives speed 4.
    speed_ = std::exp2(std::round(std::log2(clamped)));
}

int MatchPlayback::Advance(double wallSeconds) {
    if (paused_ || atEnd()) {
        // Frames owed are dropped on a pause or at the end, so resuming does not start with a
        // burst.
        dueFrames_ = 0.0;
        return 0;
    }
    const double step = context().time().fixedStep;
    // Wall time is capped at a quarter of a second, so a stalled viewer does not have to catch up
    // in one call: with a step of 1/60 s and speed 2, at most about 30 frames fall due. The
    // fraction left over is carried to the next call.
    dueFrames_ += std::clamp(wallSeconds, 0.0, 0.25) * speed_ / step;
    int ran = 0;
    // Real time in seconds never divides into float steps exactly: a frame owed up to a hair is due.
    constexpr double kHair = 1e-6;
    while (dueFrames_ >= 1.0 - kHair && StepFrame()) {
        // max() absorbs the hair: a frame run at 0.9999995 owed would otherwise leave a negative
        // debt.
        dueFrames_ = std::max(0.0, dueFrames_ - 1.0);
        ++ran;
    }
    if (atEnd()) {
        dueFrames_ = 0.0;
    }
    return ran;
}

bool MatchPlayback::StepFrame() {
    if (atEnd()) {
        return false;
    }
    std::string error;
    return StepRun(*live_, error);
}

// Returns false only when the progress callback asks to stop. Progress counts from the frame the
// call began at: going from 300 to 900, frame 600 reports 0.5.
bool MatchPlayback::RunTo(uint64_t target, const PlaybackProgress& progress) {
    const uint64_t from = frame();
    while (frame() < target) {
        if (!StepFrame()) {
            return true;  // the level failed where the reading found it fine: nothing more to show
        }
        const uint64_t f = frame();
        if (progress && f % kProgressEvery == 0 &&
            !progress(static_cast<double>(f - from) / static_cast<double>(target - from))) {
            return false;
        }
    }
    return true;
}

bool MatchPlayback::JumpTo(uint64_t frame, std::string& error, const PlaybackProgress& progress) {
    const uint64_t target = std::min(frame, lastFrame());
    dueFrames_ = 0.0;
    // Only a backward jump needs a new run; a forward one continues from the current frame.
    if (target < this->frame()) {
        live_ = StartRun(error);
        if (!live_) {
            return false;
        }
    }
    // The result is not used: a jump stopped by the callback still succeeds and leaves the match
    // at the frame it reached.
    RunTo(target, progress);
    return true;
}

}  // namespace lr::app
