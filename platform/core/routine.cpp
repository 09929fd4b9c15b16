#include "platform/core/routine.hpp"

#include "platform/core/context.hpp"

namespace lr {

namespace {
// Frame steps are sums of a fixed step; allow for the rounding of that sum.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void WaitForRealSeconds::await_suspend(Routine::Handle h) const {
    h.promise().until = nullptr;
    h.promise().wakeAt = Context::Current().time().realtime + seconds;
    h.promise().waitFrame = Context::Current().time().frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().until = condition;
    h.promise().waitFrame = Context::Current().time().frameCount;
}

bool Routine::Poll(double realtime, uint64_t frame) {
    if (Done()) {
        return false;
    }
    promise_type& p = handle_.promise();
    bool ready = false;
    if (frame <= p.waitFrame) {
        // A routine started earlier in this frame waits for the next one.
        ready = false;
    } else if (p.until) {
        ready = p.until();
    } else {
        ready = realtime + kTimeSlack >= p.wakeAt;
    }
    if (ready) {
        p.until = nullptr;
        p.wakeAt = -1.0;
        handle_.resume();
    }
    return !Done();
}

}  // namespace lr
