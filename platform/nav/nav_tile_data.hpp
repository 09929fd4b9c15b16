#pragma once
// Internal to platform/nav: room for the mesh data of a carved navigation mesh's tiles, reserved
// when the mesh is set up. A carved tile is rebuilt whenever a prop is lifted off it or lands on
// it, and its new data comes out in whatever size the new polygons need; from a size-class pool
// every new size would sooner or later ask the heap for a slab, in the middle of a match. Slots
// of one size take any tile that fits, so a mesh whose tiles all fit asks the heap for nothing
// after its set-up, however its tiles' sizes shift.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lr {

class TileDataSlots {
public:
    TileDataSlots() = default;
    // Frees the slots: every block handed out goes with them.
    ~TileDataSlots();
    TileDataSlots(const TileDataSlots&) = delete;
    TileDataSlots& operator=(const TileDataSlots&) = delete;

    // count slots of at least bytes each (rounded up to 16); replaces earlier slots, which must all
    // have been given back. False when the heap is out of memory (then there are none).
    bool Reserve(size_t count, size_t bytes);
    // A free slot for size bytes, or nullptr when none is free or size does not fit one.
    void* Take(size_t size);
    // True when p lies in these slots (a block Take handed out): its slot is free again. False for
    // any other block, which is left alone.
    bool Give(void* p);

    size_t slotBytes() const { return bytes_; }
    size_t slotCount() const { return count_; }
    size_t freeCount() const { return free_.size(); }

private:
    void Release();

    unsigned char* memory_ = nullptr;
    size_t count_ = 0;
    size_t bytes_ = 0;
    std::vector<uint32_t> free_;  // slot indices, the next one taken last
};

// Detour's allocator for the whole process: blocks of up to 4 KiB from a block pool (the carving
// cache's layers, the crowd's and queries' buffers), and, while a TileDataScope is open, its
// slots for the mesh data of the tiles built (Detour's permanent allocations in that time).
// Installed once; blocks from any live TileDataSlots may be freed through it at any time.
void UseDetourBlockPool();

// While alive, Detour's permanent allocations that fit are taken from slots (the tile builds of
// one mesh); scopes nest, the innermost wins. slots must outlive the blocks taken from it.
class TileDataScope {
public:
    explicit TileDataScope(TileDataSlots& slots);
    ~TileDataScope();
    TileDataScope(const TileDataScope&) = delete;
    TileDataScope& operator=(const TileDataScope&) = delete;

private:
    TileDataSlots* previous_;
};

}  // namespace lr
