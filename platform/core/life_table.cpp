#include "platform/core/life_table.hpp"

#include <vector>

namespace lr {

struct LifeTable::Storage {
    std::vector<uint32_t> generations;
    std::vector<uint32_t> free;  // slots whose object died, reused last-freed first
};

LifeTable::Storage& LifeTable::storage() {
    // Never freed: an object destroyed after the exit-time destructors still releases its slot.
    static Storage* const s = new Storage;
    return *s;
}

LifeSlot LifeTable::Acquire() {
    Storage& s = storage();
    if (!s.free.empty()) {
        const uint32_t index = s.free.back();
        s.free.pop_back();
        return {index, s.generations[index]};
    }
    const auto index = static_cast<uint32_t>(s.generations.size());
    s.generations.push_back(1);
    generations_ = s.generations.data();
    return {index, 1};
}

void LifeTable::Release(const LifeSlot slot) {
    Storage& s = storage();
    const uint32_t next = NextGeneration(slot.generation);
    s.generations[slot.index] = next;
    if (next != 0) {
        s.free.push_back(slot.index);
    }
}

size_t LifeTable::FreeCount() {
    return storage().free.size();
}

}  // namespace lr
