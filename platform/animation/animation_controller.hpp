#pragma once
// A small animation state machine. Playing a state makes it current; firing a trigger moves the
// current state to the state of the trigger's name ("Idle" and "Jog" lead to the states "Idle"
// and "Jog"). The controller keeps its current state, how long it has been in it (game time,
// scaled by the playback speed) and the last few requests, for the renderer and for tests.
// It has no per-frame step: the time in a state is read off the game clock when asked for, so a
// city of thousands of figures does not visit every controller every frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"

namespace lr {

enum class AnimationRequest : uint8_t { Trigger, Play };

struct AnimationRecord {
    AnimationRequest request = AnimationRequest::Trigger;
    std::string name;
    uint64_t frame = 0;
};

class AnimationController final : public Component {
    LR_COMPONENT(AnimationController)
public:
    static constexpr size_t kHistorySize = 16;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    void SetTrigger(std::string_view name);
    void Play(std::string_view name);

    const std::string& currentState() const { return current_; }
    // Game seconds in the current state, times the playback speed (each stretch at the speed it
    // was played at). The game clock runs on while the object is inactive.
    float stateTime() const;
    float speed() const { return speed_; }
    void SetSpeed(float speed);
    // Requests in order, oldest first; at most kHistorySize of the latest are kept.
    size_t historyCount() const { return count_ < kHistorySize ? count_ : kHistorySize; }
    const AnimationRecord& historyAt(size_t i) const;
    // Every request since creation, including those no longer kept.
    uint64_t requestCount() const { return count_; }
    // The latest request, or nullptr before the first.
    const AnimationRecord* lastRequest() const;

    std::string defaultState = "Idle";

private:
    void Enter(AnimationRequest request, std::string_view name);
    double Now() const;
    // Starts a new stretch of the state clock at the current speed.
    void RestartClock(float timeSoFar);

    float speed_ = 1.0f;
    float stateTimeBefore_ = 0.0f;  // state time up to stretchStart_
    double stretchStart_ = 0.0;     // game time the current stretch began
    std::string current_;
    std::array<AnimationRecord, kHistorySize> history_{};
    uint64_t count_ = 0;
};

}  // namespace lr
