#pragma once
// What plays the human leader in a headless run: it only ever produces pointer and joystick input
// (it may look at the game to decide, never change it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/input_recording.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/core/random.hpp"

namespace lr {
class Context;
class CrowdEntity;
class CrowdLeader;
class PurchaseZone;
class ThrowTrigger;
}  // namespace lr

namespace lr::app {

class GameSession;

class HumanDriver {
public:
    virtual ~HumanDriver() = default;
    // Input for the coming frame.
    virtual InputFrame Next(GameSession& session) = 0;
    // A driver in its first state, that plays a fresh run of the same match the same way (a
    // recording is not read again).
    virtual std::unique_ptr<HumanDriver> Restarted() const = 0;
    // Where the driver means to take the leader now and the corners it still steers by on the way,
    // for a viewer that shows them; false when it has no goal of its own.
    virtual bool Plan(Context& context, Vec3& goal, std::vector<Vec3>& path) const {
        (void)context;
        (void)goal;
        (void)path;
        return false;
    }
};

// Touches once when the level is ready to start, then stands still.
class IdleDriver final : public HumanDriver {
public:
    InputFrame Next(GameSession& session) override;
    std::unique_ptr<HumanDriver> Restarted() const override { return std::make_unique<IdleDriver>(); }

private:
    Ref<CrowdLeader> touched_;  // the leader last touched for; a new level's leader is another one
};

// Feeds recorded input frames; frames not in the recording have the pointer up.
class ReplayDriver final : public HumanDriver {
public:
    explicit ReplayDriver(std::vector<InputFrame> frames) : frames_(std::move(frames)) {}
    InputFrame Next(GameSession& session) override;
    std::unique_ptr<HumanDriver> Restarted() const override {
        return std::make_unique<ReplayDriver>(frames_);
    }

private:
    std::vector<InputFrame> frames_;
    size_t next_ = 0;
};

// A fair bot: heads for props its crowd can staff, for a pit when it carries, for domes it can
// afford, and for free figures, steering along navigation-mesh paths with the joystick.
class AutopilotDriver final : public HumanDriver {
public:
    explicit AutopilotDriver(uint64_t seed) : seed_(seed), random_(seed ^ 0x5eedb07ULL) {}
    InputFrame Next(GameSession& session) override;
    std::unique_ptr<HumanDriver> Restarted() const override {
        return std::make_unique<AutopilotDriver>(seed_);
    }
    bool Plan(Context& context, Vec3& goal, std::vector<Vec3>& path) const override;

private:
    bool ChooseGoal(GameSession& session, const Vec3& from);
    void RefreshLandmarks(GameSession& session);
    Vec3 Steer(GameSession& session, const Vec3& from);

    uint64_t seed_ = 0;
    Random random_;             // the bot's own draws never disturb the game's
    Ref<CrowdLeader> touched_;  // the leader last touched for; a new level's leader is another one
    Vec3 goal_{};
    bool hasGoal_ = false;
    int framesToReplan_ = 0;
    std::vector<Vec3> corners_;
    size_t corner_ = 0;
    Vec3 lastPos_{};
    int stuckFrames_ = 0;
    int wanderFrames_ = 0;
    // Places worth walking to in the current level, found once per level (per human leader).
    Ref<CrowdLeader> landmarksFor_;
    std::vector<Ref<ThrowTrigger>> throwZones_;
    std::vector<Ref<PurchaseZone>> domes_;
    std::vector<Ref<CrowdEntity>> strays_;
};

// Makes the driver named by --human: "autopilot", "idle" or "replay:FILE".
std::unique_ptr<HumanDriver> MakeHumanDriver(const std::string& spec, uint64_t seed, std::string& error);

}  // namespace lr::app
