#pragma once
// Engine-internal: small heap blocks from a pool of size classes (scene objects and components, and
// the blocks of the libraries the engine wraps, Bullet and Detour), so an object made mid-match
// takes a block freed earlier or carved from a slab instead of asking the heap each time. Freed
// blocks stay in the pool for their class while it lives; a block the pool did not hand out (made
// before it was installed, or larger than its largest class) goes to the C heap.
//
// Scene objects, Bullet and Detour are driven from the game thread only (the desktop's audio
// mixer thread allocates nothing from them), so a pool takes no lock.
#include <array>
#include <cstddef>
#include <vector>

namespace lr {

class BlockPool {
public:
    // Classes of grain, 2 * grain, ... classes * grain bytes, carved from slabs of slabBytes.
    // grain is a multiple of 16 (the C heap's alignment) and slabBytes holds the largest class.
    BlockPool(size_t grain, size_t classes, size_t slabBytes);
    // Releases the slabs: every block handed out goes with them.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // nullptr only when the heap is out of memory.
    void* Allocate(size_t size);
    void Free(void* p);
    // Makes room, without handing anything out, so that every class can hand out at least as many
    // blocks again as it has handed out and not had back, and at least a slab's worth: until then
    // it asks the heap for nothing. False when the heap is out of memory (part of the room made).
    bool ReserveAsMuchAgain();
    // Slabs taken from the heap so far (for tests).
    size_t slabCount() const { return slabs_.size(); }

private:
    static constexpr size_t kMaxClasses = 64;
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Slab {
        char* begin;
        size_t cls;
        bool own;  // a block of the heap's of its own (else part of a chunk of spare slabs)
    };
    bool Refill(size_t cls);
    // A new slab from the heap, listed for class cls; nullptr when the heap is out of memory.
    char* MakeSlab(size_t cls);
    void List(char* slab, size_t cls, bool own);
    // The class of the slab holding p, or classes_ for a block that is not the pool's.
    size_t ClassOf(const char* p) const;

    const size_t grain_;
    const size_t classes_;
    const size_t slabBytes_;
    std::array<FreeBlock*, kMaxClasses> free_{};
    // The newest slab's blocks not yet handed out, from fresh_ to freshEnd_: a block is carved
    // when first asked for, so a slab's pages are touched only as far as it is used.
    std::array<char*, kMaxClasses> fresh_{};
    std::array<char*, kMaxClasses> freshEnd_{};
    std::vector<Slab> slabs_;  // sorted by address
    // Slabs made ahead for a class (listed in slabs_ already), taken before the heap is asked.
    std::array<std::vector<char*>, kMaxClasses> spare_{};
    struct Chunk {
        char* begin;
        size_t bytes;
    };
    std::vector<Chunk> chunks_;  // the spare slabs' memory, each made at once
    // Blocks handed out and not given back, by class.
    std::array<size_t, kMaxClasses> inUse_{};
};

}  // namespace lr
