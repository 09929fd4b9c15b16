#include "support/pool_queue.hpp"

namespace lr {

void PoolQueue::Push(GameObject* obj) {
    if (count_ == ring_.size()) {
        // Full: unroll the ring into a buffer twice the size, oldest first.
        std::vector<Ref<GameObject>> grown(ring_.empty() ? 8 : ring_.size() * 2);
        for (size_t i = 0; i < count_; ++i) {
            grown[i] = ring_[(head_ + i) % ring_.size()];
        }
        ring_.swap(grown);
        head_ = 0;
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
