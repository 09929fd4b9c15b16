/*
 * Turns the state of a run into one frame of input at a time, or picks the driver that does so
 * from the command-line text. Each Next here numbers its input session.frame() + 1, the frame
 * about to run, so it has to be called once before each step of the session.
 */
#include "app/human_driver.hpp"

#include "app/game_session.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"

namespace lr::app {

CrowdLeader* LeaderAwaitingTouch(Context& context) {
    CrowdLeader* leader = CrowdLeader::Human(context);
    return leader != nullptr && !leader->started ? leader : nullptr;
}

InputFrame Touch(uint64_t frame) {
    return {frame, true, true, 0.0f, 0.0f};
}

InputFrame IdleDriver::Next(GameSession& session) {
    const uint64_t frame = session.frame() + 1;
    CrowdLeader* waiting = LeaderAwaitingTouch(session.context());
    if (waiting != nullptr && touched_ != waiting) {
        touched_ = waiting;
        return Touch(frame);
    }
    return {frame, false, false, 0.0f, 0.0f};
}

InputFrame ReplayDriver::Next(GameSession& session) {
    const uint64_t frame = session.frame() + 1;
    // Entries older than the coming frame are dropped: at frame 5 with entries 3, 4 and 7, next_
    // stops at 7 and the pointer stays up until frame 7 comes.
    while (next_ < frames_.size() && frames_[next_].frame < frame) {
        ++next_;
    }
    if (next_ < frames_.size() && frames_[next_].frame == frame) {
        return frames_[next_++];
    }
    return {frame, false, false, 0.0f, 0.0f};
}

std::unique_ptr<HumanDriver> MakeHumanDriver(const std::string& spec, uint64_t seed, std::string& error) {
    if (spec == "autopilot") {
        return std::make_unique<AutopilotDriver>(seed);
    }
    if (spec == "idle") {
        return std::make_unique<IdleDriver>();
    }
    if (spec.rfind("replay:", 0) == 0) {
        std::vector<InputFrame> frames;
        if (!ReadInputRecording(spec.substr(7), frames, error)) {
            return nullptr;
        }
        return std::make_unique<ReplayDriver>(std::move(frames));
    }
    error = "--human must be autopilot, idle or replay:FILE (got '" + spec + "')";
    return nullptr;
}

}  // namespace lr::app
