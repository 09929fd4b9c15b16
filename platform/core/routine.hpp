#pragma once
// Resumable routines (C++20 coroutines) run by the frame loop: wait for real seconds, or until a
// condition holds (tested once per frame).
#include <cstdint>
#include <exception>
#include <functional>
#include "platform/core/coroutine.hpp"

namespace lr {

class Routine {
public:
    struct promise_type {
        double wakeAt = -1.0;         // real time to resume at, or < 0
        std::function<bool()> until;  // condition to resume on, or empty
        uint64_t waitFrame = 0;       // frame the wait began in: it never ends in that frame

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_never initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Release();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Resumes when its wait is over (never in the frame the wait began); true while it still runs.
    bool Poll(double realtime, uint64_t frame);

private:
    void Release() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_{};
};

// co_await WaitForRealSeconds{s}: resumes in the first frame at least s real seconds later.
struct WaitForRealSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: resumes in the first frame (from the next one on) where pred() holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace lr
