#pragma once
// Plays back one match for a viewer: the very match `lootrun sim` computes for the same seed,
// human driver and levels, with pause, single frames, speeds from a quarter to sixteen times, jumps
// to any frame, and the match's timeline.
//
// Opening reads the whole match once, headless, for its timeline and its end; the live run then
// starts from the first frame. Speed only changes how many fixed-step frames run per displayed
// frame, never the step itself, and a jump back plays the match again from the start, so every
// frame shown is a frame of that one match.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.hpp"
#include "app/match_report.hpp"
#include "app/watch/match_timeline.hpp"

namespace lr {
class FileSceneSource;
}

namespace lr::app {

class HumanDriver;

struct WatchOptions {
    SessionOptions session;
    std::string human = "autopilot";  // autopilot, idle or replay:FILE, as for sim
    // Authored values changed for this watch only, as lootrun balance --set changes them
    // ([OBJECT:]COMPONENT.FIELD=VALUE), so a match a balance run played can be watched.
    std::vector<std::string> sets;
};

// Told how far a long piece of work has come, in [0, 1]; returning false stops it where it is.
using PlaybackProgress = std::function<bool(double done)>;

class MatchPlayback {
public:
    static constexpr double kMinSpeed = 0.25;
    static constexpr double kMaxSpeed = 16.0;
    // A progress report every this many frames of a long run.
    static constexpr uint64_t kProgressEvery = 120;

    MatchPlayback();
    ~MatchPlayback();

    // Checks the options, reads the whole match (its timeline and standings) and stands at the first
    // frame of a fresh run, paused or not as set. False with one line saying what is wrong (or that
    // the reading was stopped). The same as Prepare, then Read.
    bool Open(const WatchOptions& options, std::string& error, const PlaybackProgress& progress = {});
    // The quick part: the driver (a recording is read) and the level files (read once, changed by the
    // sets, checked).
    bool Prepare(const WatchOptions& options, std::string& error);
    // The long part: plays the match through once for its timeline, then starts the live run.
    bool Read(std::string& error, const PlaybackProgress& progress = {});

    // The live run: the scene to draw and the driver that plays the human.
    GameSession& session();
    Context& context();
    const HumanDriver& driver() const;

    const MatchTimeline& timeline() const { return timeline_; }
    // The standings at the level's end, from reading the match when it was opened.
    const LevelResult& finalResult() const { return scanned_; }
    // The live run's own standings once it has passed the level's end, else nullptr.
    const LevelResult* liveResult() const;

    uint64_t frame() const;
    uint64_t lastFrame() const { return timeline_.lastFrame(); }
    bool atEnd() const { return frame() >= lastFrame(); }

    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    double speed() const { return speed_; }
    // Speeds go by doubling: the nearest power of two within [kMinSpeed, kMaxSpeed].
    void SetSpeed(double speed);
    void Faster() { SetSpeed(speed_ * 2.0); }
    void Slower() { SetSpeed(speed_ / 2.0); }

    // Runs the frames that `wallSeconds` of real time make due at the current speed (none while
    // paused or at the end; at most a quarter second of real time at once, as a stalled window
    // should not race ahead). Returns the frames run.
    int Advance(double wallSeconds);
    // One frame forward, whatever the pause; false at the end.
    bool StepFrame();
    // Stands at `frame` (clamped to the match): plays on to a later frame, plays again from the start
    // for an earlier one (on the level texts read when prepared). Long runs report progress; when that
    // says stop, the playback stays at the frame it had reached. False with the reason when a fresh
    // run could not start (the playback then stands nowhere and only Open helps).
    bool JumpTo(uint64_t frame, std::string& error, const PlaybackProgress& progress = {});

private:
    struct Run;
    std::unique_ptr<Run> StartRun(std::string& error);
    // One frame of a run: the level followed as sim follows it, then the result screen. False when
    // the level failed.
    bool StepRun(Run& run, std::string& error);
    // Runs `live_` to `frame`; false when stopped through progress.
    bool RunTo(uint64_t frame, const PlaybackProgress& progress);
    bool Scan(std::string& error, const PlaybackProgress& progress);

    WatchOptions options_;
    std::shared_ptr<FileSceneSource> levels_;  // read once, shared by every run
    std::unique_ptr<HumanDriver> prototype_;   // never stepped; every run gets a fresh copy
    std::unique_ptr<Run> live_;
    MatchTimeline timeline_;
    LevelResult scanned_;
    bool paused_ = false;
    double speed_ = 1.0;
    double dueFrames_ = 0.0;  // frames owed to real time, fractions kept between displayed frames
};

}  // namespace lr::app
