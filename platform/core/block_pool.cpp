/*
 * Hands out blocks by size class and takes them back by address alone. Allocate tries the class's
 * free list, then the uncarved part of its newest slab, then a new slab through Refill, which
 * prefers the spares ReserveAsMuchAgain made. Blocks carry no header, so each slab must be in the
 * sorted list before its blocks go out: Free looks the class up there.
 */
#include "platform/core/block_pool.hpp"

#include <algorithm>
#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define LR_MAPPED_CHUNKS 1
#endif

namespace lr {

namespace {

#if defined(LR_MAPPED_CHUNKS)
char* MapChunk(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

void UnmapChunk(char* p, size_t bytes) {
    munmap(p, bytes);
}
#else
char* MapChunk(size_t bytes) {
    return static_cast<char*>(std::malloc(bytes));
}

void UnmapChunk(char* p, size_t /*bytes*/) {
    std::free(p);
}
#endif

}  // namespace

// The slab size is raised to at least the largest class, so a slab yields one block or more in
// every class.
BlockPool::BlockPool(size_t grain, size_t classes, size_t slabBytes)
    : grain_(grain),
      classes_(std::min(classes, kMaxClasses)),
      slabBytes_(std::max(slabBytes, grain * classes)) {}

BlockPool::~BlockPool() {
    for (const Slab& slab : slabs_) {
        if (slab.own) {
            std::free(slab.begin);
        }
    }
    // Slabs inside a chunk are not freed one by one above; their memory goes with the whole chunk.
    for (const Chunk& chunk : chunks_) {
        UnmapChunk(chunk.begin, chunk.bytes);
    }
}

void* BlockPool::Allocate(size_t size) {
    // Rounds up to whole grains, then counts classes from 0: with a grain of 16, sizes 0 to 16
    // give class 0 and 17 gives class 1.
    const size_t cls = (std::max<size_t>(size, 1) + grain_ - 1) / grain_ - 1;
    if (cls >= classes_) {
        return std::malloc(size);
    }
    // Blocks given back first (the last freed first), then the newest slab's in address order.
    if (FreeBlock* block = free_[cls]; block != nullptr) {
        free_[cls] = block->next;
        ++inUse_[cls];
        return block;
    }
    const size_t blockBytes = (cls + 1) * grain_;
    if (freshEnd_[cls] - fresh_[cls] < static_cast<std::ptrdiff_t>(blockBytes) && !Refill(cls)) {
        return nullptr;
    }
    char* block = fresh_[cls];
    fresh_[cls] += blockBytes;
    ++inUse_[cls];
    return block;
}

void BlockPool::Free(void* p) {
    if (p == nullptr) {
        return;
    }
    const size_t cls = ClassOf(static_cast<char*>(p));
    if (cls == classes_) {
        std::free(p);
        return;
    }
    // The list link is written into the block's own first bytes, so a freed block's contents are
    // overwritten at once.
    FreeBlock* block = static_cast<FreeBlock*>(p);
    block->next = free_[cls];
    free_[cls] = block;
    --inUse_[cls];
}

void BlockPool::List(char* slab, size_t cls, bool own) {
    const Slab entry{slab, cls, own};
    slabs_.insert(std::upper_bound(slabs_.begin(), slabs_.end(), slab,
                                   [](const char* a, const Slab& s) { return a < s.begin; }),
                  entry);
}

char* BlockPool::MakeSlab(size_t cls) {
    char* slab = static_cast<char*>(std::malloc(slabBytes_));
    if (slab != nullptr) {
        List(slab, cls, true);
    }
    return slab;
}

bool BlockPool::ReserveAsMuchAgain() {
    std::array<size_t, kMaxClasses> slabs{};
    size_t total = 0;
    for (size_t cls = 0; cls < classes_; ++cls) {
        const size_t blockBytes = (cls + 1) * grain_;
        const size_t perSlab = slabBytes_ / blockBytes;
        const size_t wanted = std::max(inUse_[cls], perSlab);
        size_t room =
            static_cast<size_t>(freshEnd_[cls] - fresh_[cls]) / blockBytes + spare_[cls].size() * perSlab;
        for (const FreeBlock* b = free_[cls]; b != nullptr && room < wanted; b = b->next) {
            ++room;
        }
        // Rounds the shortfall up to whole slabs: with 256 blocks a slab, 300 in use and room for
        // 100, 200 are lacking and (200 + 255) / 256 = 1 slab is added.
        slabs[cls] = room < wanted ? (wanted - room + perSlab - 1) / perSlab : 0;
        total += slabs[cls];
    }
    if (total == 0) {
        return true;
    }
    // One mapping of its own for every spare slab, apart from the heap (which may sit on huge
    // pages, where touching a byte makes 2 MiB resident): a slab's pages become memory only when
    // its blocks are carved.
    char* chunk = MapChunk(total * slabBytes_);
    if (chunk == nullptr) {
        return false;
    }
    // Recorded before the loop below moves chunk along, since unmapping needs the start and full
    // size.
    chunks_.push_back({chunk, total * slabBytes_});
    for (size_t cls = 0; cls < classes_; ++cls) {
        spare_[cls].reserve(spare_[cls].size() + slabs[cls]);
        for (size_t i = 0; i < slabs[cls]; ++i, chunk += slabBytes_) {
            List(chunk, cls, false);
            spare_[cls].push_back(chunk);
        }
    }
    return true;
}

bool BlockPool::Refill(size_t cls) {
    char* slab = nullptr;
    if (!spare_[cls].empty()) {
        slab = spare_[cls].back();
        spare_[cls].pop_back();
    } else if (slab = MakeSlab(cls); slab == nullptr) {
        return false;
    }
    const size_t blockBytes = (cls + 1) * grain_;
    fresh_[cls] = slab;
    // Ends at the last whole block: a 4096-byte slab of 48-byte blocks holds 85, ending at 4080. A
    // run is thus used up exactly when Refill replaces it, and no block is lost.
    freshEnd_[cls] = slab + slabBytes_ / blockBytes * blockBytes;
    return true;
}

size_t BlockPool::ClassOf(const char* p) const {
    auto it = std::upper_bound(slabs_.begin(), slabs_.end(), p,
                               [](const char* a, const Slab& s) { return a < s.begin; });
    // The search finds the first slab starting above p, so only the one before it can hold p. If
    // there is none, the block came from the C heap.
    if (it == slabs_.begin()) {
        return classes_;
    }
    --it;
    return p < it->begin + slabBytes_ ? it->cls : classes_;
}

}  // namespace lr
