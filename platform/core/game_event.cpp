#include "platform/core/game_event.hpp"

#include <algorithm>

namespace lr {

void GameEvent::Subscribe(const Object& owner, std::function<void()> listener) {
    listeners_.push_back({owner.LifeToken(), true, std::move(listener)});
}

void GameEvent::SubscribeForever(std::function<void()> listener) {
    listeners_.push_back({{}, false, std::move(listener)});
}

void GameEvent::Invoke() {
    ++invoking_;
    // Listeners added while this runs are not part of this invocation.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
        Listener& l = listeners_[i];
        if (l.Alive() && l.fn) {
            l.fn();
        }
    }
    --invoking_;
    if (invoking_ == 0) {
        std::erase_if(listeners_, [](const Listener& l) { return !l.Alive(); });
    }
}

void GameEvent::Clear() {
    if (invoking_ == 0) {
        listeners_.clear();
        return;
    }
    // Erasing now would pull the list from under the running loop (and the running listener);
    // mark them dead instead and let the invocation drop them.
    for (Listener& l : listeners_) {
        l.owned = true;
        l.owner = {};
    }
}

size_t GameEvent::ListenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.Alive(); }));
}

}  // namespace lr
