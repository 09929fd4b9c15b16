#pragma once
// A broadcast event with the data of its occurrence: GameEvent<> carries nothing, GameEvent<float>
// an amount, and so on. Listeners are invoked synchronously in subscription order and receive the
// data as arguments, so none has to read it from somewhere else while the event runs. A listener
// whose owner has been destroyed is skipped (and dropped once no invocation runs).
//
// Usage: `event.Subscribe(*this, [this](float amount) { ... });` in a component's creation or
// start step, `event.Invoke(amount);` where it happens. A listener that does not need the data may
// take no arguments. Listeners added during an invocation run from the next one on; Clear from
// inside a listener ends the running invocation.
#include <cstddef>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/object.hpp"

namespace lr {

template <typename... Args>
class GameEvent {
public:
    using Listener = std::function<void(Args...)>;

    template <typename F>
    void Subscribe(const Object& owner, F&& listener) {
        listeners_.push_back({owner.LifeToken(), true, Bind(std::forward<F>(listener))});
    }
    // A listener that belongs to no scene object (tools, tests, front ends): always invoked.
    template <typename F>
    void SubscribeForever(F&& listener) {
        listeners_.push_back({{}, false, Bind(std::forward<F>(listener))});
    }

    void Invoke(Args... args) {
        ++invoking_;
        // Listeners added while this runs are not part of this invocation.
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            Entry& l = listeners_[i];
            if (l.Alive() && l.fn) {
                l.fn(args...);
            }
        }
        --invoking_;
        if (invoking_ == 0) {
            std::erase_if(listeners_, [](const Entry& l) { return !l.Alive(); });
        }
    }

    // Live listeners only.
    size_t ListenerCount() const {
        size_t count = 0;
        for (const Entry& l : listeners_) {
            count += l.Alive() ? 1 : 0;
        }
        return count;
    }

    // Safe from inside a listener: the rest of that invocation is skipped.
    void Clear() {
        if (invoking_ == 0) {
            listeners_.clear();
            return;
        }
        // Erasing now would pull the list from under the running loop (and the running listener);
        // mark them dead instead and let the invocation drop them.
        for (Entry& l : listeners_) {
            l.owned = true;
            l.owner = {};
        }
    }

private:
    struct Entry {
        Object::Life owner;
        bool owned = false;
        Listener fn;
        bool Alive() const { return !owned || owner.alive(); }
    };

    // A listener that wants the data gets it; one that does not is called without it.
    template <typename F>
    static Listener Bind(F&& listener) {
        if constexpr (std::is_invocable_v<F&, Args...>) {
            return Listener(std::forward<F>(listener));
        } else {
            static_assert(std::is_invocable_v<F&>, "a listener takes the event's data or nothing");
            return [fn = std::forward<F>(listener)](Args...) mutable { fn(); };
        }
    }

    // A deque keeps each listener in place while later ones are added during an invocation.
    std::deque<Entry> listeners_;
    int invoking_ = 0;
};

}  // namespace lr
