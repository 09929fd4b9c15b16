/*
 * Stores queued objects in a ring of count_ slots from head_, wrapping at the buffer's end.
 */
#include "support/pool_queue.hpp"

namespace lr {

void PoolQueue::Regrow(size_t n) {
    std::vector<Ref<GameObject>> grown(n);
    for (size_t i = 0; i < count_; ++i) {
        // With 4 slots, head_ 3 and 2 queued, this reads slots 3 and 0. Callers pass an n of at
        // least count_.
        grown[i] = ring_[(head_ + i) % ring_.size()];
    }
    ring_.swap(grown);
    head_ = 0;
}

void PoolQueue::Reserve(size_t n) {
    if (n > ring_.size()) {
        Regrow(n);
    }
}

void PoolQueue::Push(GameObject* obj) {
    if (count_ == ring_.size()) {
        // An empty ring starts at 8, since doubling 0 would leave the modulo below dividing by
        // zero.
        Regrow(ring_.empty() ? 8 : ring_.size() * 2);  // full: twice the size
    }
    ring_[(head_ + count_) % ring_.size()] = obj;
    ++count_;
}

GameObject* PoolQueue::PopOldest() {
    while (count_ > 0) {
        Ref<GameObject>& slot = ring_[head_];
        GameObject* obj = slot.Get();
        slot.Reset();
        head_ = (head_ + 1) % ring_.size();
        --count_;
        if (obj != nullptr) {
            return obj;
        }
    }
    return nullptr;
}

void PoolQueue::Clear() {
    for (Ref<GameObject>& slot : ring_) {
        slot.Reset();
    }
    head_ = 0;
    count_ = 0;
}

}  // namespace lr
