#pragma once
// A broadcast event: ordered no-argument listeners, invoked synchronously in subscription order.
// A listener whose owner has been destroyed is skipped (and dropped once no invocation runs).
#include <deque>
#include <functional>

#include "platform/core/object.hpp"

namespace lr {

class GameEvent {
public:
    void Subscribe(const Object& owner, std::function<void()> listener);
    // A listener that belongs to no scene object (tools, tests, front ends): always invoked.
    void SubscribeForever(std::function<void()> listener);
    void Invoke();
    // Live listeners only.
    size_t ListenerCount() const;
    // Safe from inside a listener: the rest of that invocation is skipped.
    void Clear();

private:
    struct Listener {
        Object::Life owner;
        bool owned = false;
        std::function<void()> fn;
        bool Alive() const { return !owned || owner.alive(); }
    };
    // A deque keeps each listener in place while later ones are added during an invocation.
    std::deque<Listener> listeners_;
    int invoking_ = 0;
};

}  // namespace lr
