#pragma once
// Engine-internal: the set of trigger pairs that touch, and the enter/exit events between two
// physics steps. Pairs are keyed by the two records' slots, so the order of events is stable.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lr {

struct TriggerEvent {
    uint64_t key = 0;
    uint32_t generationA = 0;  // generations of the two records when the event was found
    uint32_t generationB = 0;
    bool enter = false;
};

class TriggerPairs {
public:
    static uint64_t Key(int32_t a, int32_t b);
    static int32_t SlotA(uint64_t key) { return static_cast<int32_t>(key >> 32); }
    static int32_t SlotB(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }

    // Collecting the pairs that touch during a step (trigger pairs' algorithms add them).
    void BeginStep() { current_.clear(); }
    void AddTouching(int32_t a, int32_t b) { current_.push_back(Key(a, b)); }
    // Compares with the pairs that touched before; fills events (enters and exits, by key order).
    void Diff(std::vector<TriggerEvent>& events);

    bool Contains(uint64_t key) const;
    // Insert/erase one pair as its event is delivered; false when there was nothing to do.
    bool Insert(uint64_t key);
    bool Erase(uint64_t key);
    // Pairs that involve slot, appended to out.
    void PairsOf(int32_t slot, std::vector<uint64_t>& out) const;
    size_t size() const { return touching_.size(); }
    // Room for this many touching pairs at once.
    void Reserve(size_t pairs) {
        touching_.reserve(pairs);
        current_.reserve(pairs);
    }

private:
    std::vector<uint64_t> touching_;  // sorted
    std::vector<uint64_t> current_;
};

}  // namespace lr
