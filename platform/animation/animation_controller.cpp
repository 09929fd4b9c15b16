/*
 * Triggers and plays both go through Enter, which sets the current state, restarts the state clock
 * and records the request in a ring. State time is a stored amount plus the game time since the
 * stretch began, times the speed.
 */
#include "platform/animation/animation_controller.hpp"

#include "platform/core/context.hpp"

namespace lr {

void AnimationController::VisitFields(FieldVisitor& v) {
    Visit(v, "defaultState", defaultState);
    Visit(v, "speed", speed_);
}

void AnimationController::Awake() {
    // A copy of a playing controller plays on where its source was.
    if (current_.empty()) {
        current_ = defaultState;
        RestartClock(0.0f);
    }
}

double AnimationController::Now() const {
    return context().time().time;
}

void AnimationController::RestartClock(float timeSoFar) {
    stateTimeBefore_ = timeSoFar;
    stretchStart_ = Now();
}

float AnimationController::stateTime() const {
    return stateTimeBefore_ + static_cast<float>(Now() - stretchStart_) * speed_;
}

void AnimationController::SetSpeed(float speed) {
    if (speed != speed_) {
        // Banks the time at the old speed before the new one applies: 2 s at speed 1, then 3 s at
        // speed 2, reads 2 + 6 = 8.
        RestartClock(stateTime());
        speed_ = speed;
    }
}

void AnimationController::SetTrigger(std::string_view name) {
    Enter(AnimationRequest::Trigger, name);
}

void AnimationController::Play(std::string_view name) {
    Enter(AnimationRequest::Play, name);
}

void AnimationController::Enter(AnimationRequest request, std::string_view name) {
    // Entering a state restarts it, as a transition into the same state would.
    current_.assign(name);
    RestartClock(0.0f);
    AnimationRecord& slot = history_[count_ % kHistorySize];
    slot.request = request;
    slot.name.assign(name);
    slot.frame = context().time().frameCount;
    ++count_;
}

const AnimationRecord& AnimationController::historyAt(size_t i) const {
    // After 20 requests first is 4: i = 0 reads slot 4, the oldest kept, and i = 15 reads slot 19
    // % 16 = 3, the newest.
    const uint64_t first = count_ > kHistorySize ? count_ - kHistorySize : 0;
    return history_[(first + i) % kHistorySize];
}

const AnimationRecord* AnimationController::lastRequest() const {
    return count_ == 0 ? nullptr : &history_[(count_ - 1) % kHistorySize];
}

}  // namespace lr
