#include "platform/animation/animation_controller.hpp"

#include "platform/core/context.hpp"

namespace lr {

void AnimationController::VisitFields(FieldVisitor& v) {
    Visit(v, "defaultState", defaultState);
    Visit(v, "speed", speed);
}

void AnimationController::Awake() {
    if (current_.empty()) {
        current_ = defaultState;
    }
}

void AnimationController::Update() {
    stateTime_ += context().time().deltaTime * speed;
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
    stateTime_ = 0.0f;
    AnimationRecord& slot = history_[count_ % kHistorySize];
    slot.request = request;
    slot.name.assign(name);
    slot.frame = context().time().frameCount;
    ++count_;
}

const AnimationRecord& AnimationController::historyAt(size_t i) const {
    const uint64_t first = count_ > kHistorySize ? count_ - kHistorySize : 0;
    return history_[(first + i) % kHistorySize];
}

const AnimationRecord* AnimationController::lastRequest() const {
    return count_ == 0 ? nullptr : &history_[(count_ - 1) % kHistorySize];
}

}  // namespace lr
