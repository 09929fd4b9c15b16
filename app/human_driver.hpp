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
class GameObject;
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

// The autopilot's rule for buying a dome: the dome's figures, each carrying a share of a prop on
// every trip, must earn back its price before the end. A trip (to a prop, then to a pit) takes
// about tripSeconds, and a figure only earns once its first trip is done.
struct DomeDeal {
    float price = 0.0f;
    int members = 0;
    float valuePerCarrier = 0.0f;  // what a carrier's share of the props still free to claim pays
    float timeLeft = 0.0f;         // on the level clock, once the dome is reached
    float tripSeconds = 12.0f;
};
bool DomePaysBack(const DomeDeal& deal);

// A fair bot that plays like a sensible player: heads for props its free crowd can staff, for a
// pit when it carries, for figures, and for a dome only when the dome pays back in the time left
// (and steers clear of the others, since standing in a dome buys it). Every goal is a point of the
// navigation mesh with a complete path to it; a goal without progress for a moment is given up for
// a while, and with nothing worth doing it walks to a reachable point nearby.
class AutopilotDriver final : public HumanDriver {
public:
    explicit AutopilotDriver(uint64_t seed) : seed_(seed), random_(seed ^ 0x5eedb07ULL) {}
    InputFrame Next(GameSession& session) override;
    std::unique_ptr<HumanDriver> Restarted() const override {
        return std::make_unique<AutopilotDriver>(seed_);
    }
    bool Plan(Context& context, Vec3& goal, std::vector<Vec3>& path) const override;
    // The input for frame `frame` from the game in `context` (a session's, or a test scene's).
    InputFrame Decide(Context& context, uint64_t frame);

    // A goal whose remaining path has not shrunk by kProgressStep for this long is given up.
    static constexpr int kGiveUpFrames = 90;
    static constexpr float kProgressStep = 0.5f;

private:
    struct Candidate {
        float cost = 0.0f;  // weighted distance: the lowest is tried first
        Vec3 at;
        Ref<GameObject> object;
    };
    struct Avoided {
        Ref<GameObject> object;
        int framesLeft = 0;
    };

    bool ChooseGoal(Context& context, CrowdLeader& me, const Vec3& from);
    void GatherCandidates(Context& context, const CrowdLeader& me, const Vec3& from);
    // Takes the first candidate with a complete path to a mesh point beside it.
    bool TakeReachable(Context& context, const Vec3& from);
    bool Wander(Context& context, const Vec3& from);
    // Takes `corners` over by swapping, so both buffers keep their room.
    void SetGoal(const Vec3& at, GameObject* object, std::vector<Vec3>& corners);
    void Avoid(GameObject* object, int frames);
    bool IsAvoided(const GameObject* object) const;
    bool WantsDome(Context& context, const PurchaseZone& zone, const CrowdLeader& me, const Vec3& from) const;
    // The rest of the planned path from `from`.
    float RemainingPath(const Vec3& from) const;
    void RefreshLandmarks(Context& context);
    Vec3 Steer(Context& context, const Vec3& from);
    // Turns a heading that would enter a dome the bot does not mean to buy along its edge.
    Vec3 KeepClearOfDomes(Context& context, const Vec3& from, Vec3 heading) const;

    uint64_t seed_ = 0;
    Random random_;             // the bot's own draws never disturb the game's
    Ref<CrowdLeader> touched_;  // the leader last touched for; a new level's leader is another one
    Vec3 goal_{};
    Ref<GameObject> goalObject_;  // what the goal is beside; none for a walk
    bool hasGoal_ = false;
    int framesToRechoose_ = 0;
    int framesToReplan_ = 0;
    std::vector<Vec3> corners_;
    std::vector<Vec3> pathScratch_;  // a path being tried; swapped with corners_ when taken
    size_t corner_ = 0;
    float bestRemaining_ = 0.0f;
    int framesWithoutProgress_ = 0;
    std::vector<Candidate> candidates_;
    std::vector<Avoided> avoided_;
    // Places worth walking to in the current level, found once per level (per human leader).
    Ref<CrowdLeader> landmarksFor_;
    std::vector<Ref<ThrowTrigger>> throwZones_;
    std::vector<Ref<PurchaseZone>> domes_;
    std::vector<Ref<CrowdEntity>> strays_;
};

// The human leader when it waits for its first touch in a freshly loaded level, or nullptr.
CrowdLeader* LeaderAwaitingTouch(Context& context);
// The first touch, which starts the level clock.
InputFrame Touch(uint64_t frame);

// Makes the driver named by --human: "autopilot", "idle" or "replay:FILE".
std::unique_ptr<HumanDriver> MakeHumanDriver(const std::string& spec, uint64_t seed, std::string& error);

}  // namespace lr::app
