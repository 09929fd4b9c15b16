/*
 * Finds enters and exits by merging two sorted key lists, the step's and touching_. Diff only
 * reads touching_; Insert and Erase change it as events are delivered, so a change not yet applied
 * is found again if it still holds.
 */
#include "platform/physics/bullet/trigger_pairs.hpp"

#include <algorithm>

namespace lr {

uint64_t TriggerPairs::Key(int32_t a, int32_t b) {
    // The smaller slot takes the high half, so slots 7 and 3 in either order give 3 << 32 | 7.
    const auto lo = static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b)));
    const auto hi = static_cast<uint64_t>(static_cast<uint32_t>(std::max(a, b)));
    return (lo << 32) | hi;
}

void TriggerPairs::Diff(std::vector<TriggerEvent>& events) {
    events.clear();
    std::sort(current_.begin(), current_.end());
    // A second copy of a pair already touching would find no partner below and be reported as an
    // enter.
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    size_t i = 0;
    size_t j = 0;
    while (i < current_.size() || j < touching_.size()) {
        if (j == touching_.size() || (i < current_.size() && current_[i] < touching_[j])) {
            events.push_back({current_[i++], 0, 0, true});
        } else if (i == current_.size() || touching_[j] < current_[i]) {
            events.push_back({touching_[j++], 0, 0, false});
        } else {
            ++i;
            ++j;
        }
    }
}

bool TriggerPairs::Contains(uint64_t key) const {
    return std::binary_search(touching_.begin(), touching_.end(), key);
}

bool TriggerPairs::Insert(uint64_t key) {
    const auto it = std::lower_bound(touching_.begin(), touching_.end(), key);
    if (it != touching_.end() && *it == key) {
        return false;
    }
    // Goes in at its lower bound to keep the order that Diff and the binary searches need.
    touching_.insert(it, key);
    return true;
}

bool TriggerPairs::Erase(uint64_t key) {
    const auto it = std::lower_bound(touching_.begin(), touching_.end(), key);
    if (it == touching_.end() || *it != key) {
        return false;
    }
    touching_.erase(it);
    return true;
}

void TriggerPairs::PairsOf(int32_t slot, std::vector<uint64_t>& out) const {
    for (const uint64_t key : touching_) {
        if (SlotA(key) == slot || SlotB(key) == slot) {
            out.push_back(key);
        }
    }
}

}  // namespace lr
