/*
 * Runs tweens from a growing table of slots. A factory call takes a free slot through Place, fills
 * in its descriptor and returns it for the caller to configure; Update then advances the active
 * slots in start order. Ending or cancelling a tween only clears its running flag. The slot
 * returns to the free list in the compaction that closes Update, so no slot is reused while that
 * update's callbacks run.
 */
#include "platform/tween/tween_engine.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"

namespace lr {

namespace {
// A slot index has to fit the low 16 bits of an id.
constexpr uint32_t kMaxSlots = 1u << 16;
constexpr uint32_t kMaxCounter = 0x7fffu;  // keeps ids positive
}  // namespace

// Leaves slot, counter and engine_ alone; the counter must outlive each use so that ids of the
// slot's earlier tweens stay stale.
void TweenDescr::Reset() {
    kind = TweenKind::Value;
    from = 0.0f;
    to = 1.0f;
    duration = 0.0f;
    passed = 0.0f;
    loopPingPong = false;
    useManualTime = false;
    useNormalTime = true;
    onUpdate = nullptr;
    onComplete = nullptr;
    onCompleteObject = nullptr;
    target_.Reset();
    vecFrom_ = {};
    vecTo_ = {};
    bound_ = false;
    started_ = false;
    running_ = false;
    reversing_ = false;
}

TweenEngine::TweenEngine() {
    Reserve(64);
}

void TweenEngine::Reserve(size_t slots) {
    slots = std::min<size_t>(slots, kMaxSlots);
    while (slots_.size() < slots) {
        slots_.emplace_back();
        slots_.back().slot = static_cast<uint32_t>(slots_.size() - 1);
        free_.push_back(slots_.back().slot);
    }
    active_.reserve(slots);
    // Hand out low slots first.
    std::sort(free_.begin(), free_.end(), std::greater<>());
}

TweenDescr& TweenEngine::Place(TweenKind kind) {
    if (free_.empty()) {
        Reserve(std::max<size_t>(slots_.size() * 2, 64));
    }
    if (free_.empty()) {
        // Every id slot is taken: hand out a descriptor that never runs (its id is never valid)
        // rather than take a slot that is not there.
        const uint32_t counter = overflow_.counter;
        overflow_.Reset();
        overflow_.counter = counter;
        // With counter 0 the id is 65535, which Valid rejects because a running slot's counter is
        // at least 1.
        overflow_.slot = kMaxSlots - 1;
        overflow_.kind = kind;
        overflow_.engine_ = this;
        ++overflowCount_;
        return overflow_;
    }
    const uint32_t slot = free_.back();
    free_.pop_back();
    TweenDescr& d = slots_[slot];
    const uint32_t counter = d.counter;
    d.Reset();
    // Cycles through 1 to 32767: after 32767 comes 32767 % 32767 + 1 = 1. It never gives 0, which
    // is kept for overflow_ and slots not yet used.
    d.counter = counter % kMaxCounter + 1;
    d.slot = slot;
    d.kind = kind;
    d.engine_ = this;
    d.running_ = true;
    active_.push_back(slot);
    return d;
}

TweenDescr& TweenEngine::Value(float from, float to, float duration) {
    TweenDescr& d = Place(TweenKind::Value);
    d.from = from;
    d.to = to;
    d.duration = duration;
    return d;
}

// The starting scale is read at the first step, not here, so the tween sets out from whatever
// scale the object has by then.
TweenDescr& TweenEngine::Scale(GameObject& obj, const Vec3& to, float duration) {
    TweenDescr& d = Place(TweenKind::Scale);
    d.target_ = &obj;
    d.bound_ = true;
    d.vecTo_ = to;
    d.duration = duration;
    return d;
}

TweenDescr& TweenEngine::MoveLocal(GameObject& obj, const Vec3& to, float duration) {
    TweenDescr& d = Place(TweenKind::LocalMove);
    d.target_ = &obj;
    d.bound_ = true;
    d.vecTo_ = to;
    d.duration = duration;
    return d;
}

TweenDescr& TweenEngine::DelayedCall(GameObject& obj, float delay, TweenCallback<void()> callback) {
    TweenDescr& d = Place(TweenKind::DelayedCall);
    d.target_ = &obj;
    d.bound_ = true;
    d.duration = delay;
    d.onComplete = std::move(callback);
    return d;
}

TweenDescr& TweenEngine::DelayedCall(GameObject& obj, float delay, TweenCallback<void(Object*)> callback) {
    TweenDescr& d = Place(TweenKind::DelayedCall);
    d.target_ = &obj;
    d.bound_ = true;
    d.duration = delay;
    d.onCompleteObject = std::move(callback);
    return d;
}

bool TweenEngine::Valid(int id) const {
    if (id < 0) {
        return false;
    }
    // For example, id 196613 is 3 * 65536 + 5: slot 5, third use.
    const auto slot = static_cast<uint32_t>(id) & 0xffffu;
    const auto counter = static_cast<uint32_t>(id) >> 16;
    return slot < slots_.size() && slots_[slot].running_ && slots_[slot].counter == counter;
}

bool TweenEngine::IsTweening(int id) const {
    return Valid(id);
}

TweenDescr* TweenEngine::Descr(int id) {
    return Valid(id) ? &slots_[static_cast<uint32_t>(id) & 0xffffu] : nullptr;
}

void TweenEngine::Cancel(int id) {
    if (!Valid(id)) {
        return;
    }
    TweenDescr& d = slots_[static_cast<uint32_t>(id) & 0xffffu];
    d.running_ = false;  // removed from the active list at the next compaction
}

void TweenEngine::CancelAll() {
    // Clears flags only, so active_ keeps its shape when a callback calls this during Update.
    for (uint32_t slot : active_) {
        slots_[slot].running_ = false;
    }
}

// The manual flag wins over the normal one; with neither set the step is 0 and the tween stands
// still.
float TweenEngine::StepFor(const TweenDescr& d) const {
    if (d.useManualTime) {
        return manualTimeStep;
    }
    return d.useNormalTime ? lastStep_ : 0.0f;
}

void TweenEngine::Apply(TweenDescr& d) {
    // A zero duration counts as finished, which also avoids dividing by zero.
    const float ratio = d.duration > 0.0f ? Clamp01(d.passed / d.duration) : 1.0f;
    // The way back mirrors the progress: a quarter of the way into the return, t is 0.75.
    const float t = d.reversing_ ? 1.0f - ratio : ratio;
    switch (d.kind) {
        case TweenKind::Value: {
            // The end is delivered exactly.
            const float value = t >= 1.0f ? d.to : (t <= 0.0f ? d.from : d.from + (d.to - d.from) * t);
            if (d.onUpdate) {
                d.onUpdate(value);
            }
            break;
        }
        case TweenKind::Scale:
        case TweenKind::LocalMove: {
            GameObject* obj = d.target_.Get();
            if (obj == nullptr) {
                break;
            }
            Transform& tr = obj->transform();
            if (!d.started_) {
                d.vecFrom_ = d.kind == TweenKind::Scale ? tr.localScale() : tr.localPosition();
                d.started_ = true;
            }
            const Vec3 v = t >= 1.0f ? d.vecTo_ : d.vecFrom_ + (d.vecTo_ - d.vecFrom_) * t;
            if (d.kind == TweenKind::Scale) {
                tr.SetLocalScale(v);
            } else {
                tr.SetLocalPosition(v);
            }
            if (d.onUpdate) {
                // Scale and move tweens report progress from 0 to 1, whereas a Value tween reports
                // the interpolated value.
                d.onUpdate(t);
            }
            break;
        }
        case TweenKind::DelayedCall:
            break;
    }
}

bool TweenEngine::Step(TweenDescr& d, float dt) {
    d.passed = std::clamp(d.passed + dt, 0.0f, d.duration);
    Apply(d);
    if (d.passed < d.duration) {
        return false;
    }
    if (d.loopPingPong) {
        d.reversing_ = !d.reversing_;
        // Time past the end is dropped, not carried into the next leg: a 0.5 s leg stepped by 0.2
        // s takes three steps.
        d.passed = 0.0f;
        return false;
    }
    return true;
}

void TweenEngine::Finish(TweenDescr& d) {
    // Cleared before the callbacks run, so they already see this id as ended.
    d.running_ = false;
    // The callbacks may start new tweens (even in this slot's neighbours); take them out first.
    auto complete = std::move(d.onComplete);
    auto completeObject = std::move(d.onCompleteObject);
    d.onComplete = nullptr;
    d.onCompleteObject = nullptr;
    if (complete) {
        complete();
    }
    if (completeObject) {
        completeObject(nullptr);
    }
}

void TweenEngine::Update(float scaledStep) {
    lastStep_ = scaledStep;
    // Tweens started by callbacks are appended past n and get their first step in the next update.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        // This reference survives callbacks that start tweens, because appending to a deque does
        // not move its elements; active_ may reallocate, so it is indexed afresh each time.
        TweenDescr& d = slots_[active_[i]];
        if (!d.running_) {
            continue;
        }
        if (d.bound_ && !d.target_) {
            d.running_ = false;  // its object is gone: ends without completion
            continue;
        }
        const float dt = StepFor(d);
        // Delayed calls skip Step, so they never invoke on-update and cannot loop; a delay of 0
        // completes in the first update that reaches it.
        if (d.kind == TweenKind::DelayedCall) {
            d.passed += dt;
            if (d.passed >= d.duration) {
                Finish(d);
            }
            continue;
        }
        // A tween cancelled from its own on-update has ended: no completion.
        if (Step(d, dt) && d.running_) {
            Finish(d);
        }
    }
    // Compact: drop ended tweens, keep start order, recycle their slots.
    size_t keep = 0;
    // Walks the whole list, not just the first n, so that tweens started during this update are
    // kept.
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenDescr& d = slots_[active_[i]];
        if (d.running_) {
            active_[keep++] = active_[i];
        } else {
            // Cancel leaves the callables in place until here, so an on-update that cancels its
            // own tween is not destroyed while it is still executing.
            d.onUpdate = nullptr;
            d.onComplete = nullptr;
            d.onCompleteObject = nullptr;
            d.target_.Reset();
            free_.push_back(active_[i]);
        }
    }
    active_.resize(keep);
    finishedThisFrame_ = true;
}

void TweenEngine::UpdateRatio(TweenDescr& d, float ratio) {
    // The ordinary step is added on top: duration 2, ratio 0.5 and a step of 0.1 apply the tween
    // at 1.1 seconds. Under normal time that step is the one from the latest Update.
    d.passed = d.duration * ratio;
    const float dt = StepFor(d);
    d.passed = std::clamp(d.passed + dt, 0.0f, d.duration);
    Apply(d);
}

void TweenEngine::SkipToEnd(int id) {
    TweenDescr* d = Descr(id);
    if (d == nullptr) {
        return;
    }
    // A ping-pong tween is applied at the start of its current leg instead of the end. Cancelling
    // afterwards means neither completion callback runs.
    UpdateRatio(*d, d->loopPingPong ? 0.0f : 1.0f);
    Cancel(id);
}

}  // namespace lr
