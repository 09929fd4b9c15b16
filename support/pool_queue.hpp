#pragma once
// A first-in first-out queue of pooled objects on a ring buffer, so that cycling objects through
// it allocates nothing once it has grown to the largest number queued at once, or has been given
// room for that many up front.
#include <cstddef>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/object.hpp"

namespace lr {

class PoolQueue {
public:
    void Push(GameObject* obj);
    // Room for n queued objects at once (never less than it has), in the same order.
    void Reserve(size_t n);
    // The oldest object still alive, or nullptr when none is left. Objects destroyed while
    // queued are dropped on the way.
    GameObject* PopOldest();
    size_t size() const { return count_; }
    size_t capacity() const { return ring_.size(); }
    bool empty() const { return count_ == 0; }
    void Clear();

private:
    // Unrolls the ring into a buffer of n slots, oldest first.
    void Regrow(size_t n);

    std::vector<Ref<GameObject>> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace lr
