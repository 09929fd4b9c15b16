#pragma once
// Plays one seeded match exactly as `lootrun sim --seed` does and measures it: after every frame
// the recorder looks at the running game (where each leader stands, how many members it owns,
// which props are still free to claim, each player's tallies) and keeps the figures of
// match_figures.hpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/balance/match_figures.hpp"
#include "platform/core/math.hpp"

namespace lr {
class Context;
class FileSceneSource;
}  // namespace lr

namespace lr::app {

struct LevelResult;

struct MatchSetup {
    std::shared_ptr<FileSceneSource> levels;  // opened and checked once for the whole run
    std::string human = "autopilot";
};

// The longest stretch a leader stays within `radius` (in the ground plane) of where the stretch
// began: shaking in place or creeping along a wall counts as standing still.
class StillTimer {
public:
    explicit StillTimer(float radius) : radius_(radius) {}
    void Start(const Vec3& at, float now);
    void Track(const Vec3& at, float now);
    float longest() const { return longest_; }

private:
    float radius_;
    Vec3 anchor_;
    float since_ = 0.0f;
    float longest_ = 0.0f;
};

// Who leads on cash, and how the lead changed hands: by the new leader's earning, or by the
// old leader's spending (a dome bought with the lead).
class LeadTracker {
public:
    // Cash of every player after a frame, and who earned or spent in it; changes are counted
    // only when `counted` (the closing stretch of the level).
    void Track(const std::vector<double>& cash, const std::vector<bool>& earned,
               const std::vector<bool>& spent, bool counted);
    int holder() const { return holder_; }
    int byEarning() const { return byEarning_; }
    int bySpending() const { return bySpending_; }

private:
    int holder_ = -1;  // nobody leads while everyone has nothing
    int byEarning_ = 0;
    int bySpending_ = 0;
};

class MatchRecorder {
public:
    // Looks at the game after a frame; does nothing before the first touch or after the end.
    void Observe(Context& context);
    // The figures, once the level has ended with these standings.
    MatchFigures Finish(uint64_t seed, const LevelResult& result);

    // A leader moving less than this from where a stretch began is standing still.
    static constexpr float kStillRadius = 0.5f;
    // The closing stretch of the level in which late cash-outs and lead changes are counted.
    static constexpr float kClosingSeconds = 20.0f;

private:
    struct Track {
        StillTimer still{kStillRadius};
        int cashOuts = 0;
        int domes = 0;
        double credited = 0.0;
        double spent = 0.0;
        std::vector<float> domeTimes;
        std::vector<int> crowd;
    };
    void Begin(Context& context, float now);
    void Sample(Context& context, float now);

    bool begun_ = false;
    bool ended_ = false;
    float levelTime_ = 0.0f;
    int nextSecond_ = 0;
    int propsTotal_ = 0;
    int propsFree_ = 0;
    float lastClaim_ = -1.0f;
    float cityEmptyAt_ = -1.0f;
    std::vector<int> propsLeft_;
    int cashOutsLast20_ = 0;
    LeadTracker lead_;
    std::vector<Track> tracks_;
};

// Boots a fresh session, plays the seed's match to its end and measures it. False with a message
// when the level cannot be played.
bool PlayMeasuredMatch(const MatchSetup& setup, uint64_t seed, MatchFigures& figures, std::string& error);

}  // namespace lr::app
