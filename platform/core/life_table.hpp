#pragma once
// Which scene objects are still alive, kept in one dense array of generations so that following a
// reference reads a shared, hot table instead of a heap block of its own per object.
#include <cstddef>
#include <cstdint>

namespace lr {

// An object's claim on the table: its slot and the generation the slot had when it was handed
// out. Generation 0 is never handed out, so a default Life (or that of a dead object) is never
// alive.
struct LifeSlot {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool alive() const;
};

// Scene objects are made and destroyed on the game thread only, so the table takes no lock. It is
// process-wide and never freed: objects outlive the Context that made them, and may be made during
// static initialisation or destroyed at exit.
class LifeTable {
public:
    static LifeSlot Acquire();
    // Ends the slot's generation, which empties every reference to it at once, and frees the slot.
    static void Release(LifeSlot slot);
    static bool Holds(LifeSlot slot) { return generations_[slot.index] == slot.generation; }

    // The generation a freed slot moves on to; 0 once its generations are used up, and the slot is
    // then retired for good rather than ever handing an old generation out again.
    static uint32_t NextGeneration(uint32_t generation) {
        return generation == UINT32_MAX ? 0 : generation + 1;
    }
    // Slots waiting for reuse.
    static size_t FreeCount();

private:
    struct Storage;
    static Storage& storage();

    // storage().generations.data(), refreshed whenever the array grows. Constant-initialised so that
    // the reference check needs no guard of a function-local static.
    static constinit inline const uint32_t* generations_ = nullptr;
};

inline bool LifeSlot::alive() const {
    return generation != 0 && LifeTable::Holds(*this);
}

}  // namespace lr
