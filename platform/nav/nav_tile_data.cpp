#include "platform/nav/nav_tile_data.hpp"

#include <DetourAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/core/block_pool.hpp"

namespace lr {

namespace {

constexpr size_t kAlign = 16;

// Detour's blocks of up to 4 KiB come from a pool. Detour's allocator is one for the whole
// process; the pool is never destroyed, as meshes with static lifetime may free their blocks at
// exit.
BlockPool& DetourPool() {
    static BlockPool* pool = new BlockPool(64, 64, 64 * 1024);
    return *pool;
}

// Every TileDataSlots holding slots, so a block freed through Detour finds its owner. Detour is
// driven from the game thread only, as the block pools are: no lock.
std::vector<TileDataSlots*>& Live() {
    static auto* live = new std::vector<TileDataSlots*>;
    return *live;
}

TileDataSlots* building = nullptr;

void* DetourPoolAllocate(size_t size, dtAllocHint hint) {
    if (hint == DT_ALLOC_PERM && building != nullptr) {
        if (void* p = building->Take(size)) {
            return p;
        }
    }
    return DetourPool().Allocate(size);
}

void DetourPoolFree(void* p) {
    if (p == nullptr) {
        return;
    }
    for (TileDataSlots* slots : Live()) {
        if (slots->Give(p)) {
            return;
        }
    }
    DetourPool().Free(p);
}

}  // namespace

TileDataSlots::~TileDataSlots() {
    Release();
}

void TileDataSlots::Release() {
    if (memory_ == nullptr) {
        return;
    }
    std::vector<TileDataSlots*>& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (building == this) {
        building = nullptr;
    }
    std::free(memory_);
    memory_ = nullptr;
    count_ = 0;
    bytes_ = 0;
    free_.clear();
}

bool TileDataSlots::Reserve(size_t count, size_t bytes) {
    Release();
    if (count == 0 || bytes == 0) {
        return true;
    }
    const size_t rounded = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (rounded < bytes || count > UINT32_MAX || rounded > SIZE_MAX / count) {
        return false;
    }
    // Pages are touched only as far as the tiles put in the slots reach.
    auto* memory = static_cast<unsigned char*>(std::malloc(count * rounded));
    if (memory == nullptr) {
        return false;
    }
    free_.reserve(count);
    for (size_t i = count; i-- > 0;) {
        free_.push_back(static_cast<uint32_t>(i));
    }
    Live().push_back(this);
    memory_ = memory;
    count_ = count;
    bytes_ = rounded;
    return true;
}

void* TileDataSlots::Take(size_t size) {
    if (size > bytes_ || free_.empty()) {
        return nullptr;
    }
    const uint32_t slot = free_.back();
    free_.pop_back();
    return memory_ + static_cast<size_t>(slot) * bytes_;
}

bool TileDataSlots::Give(void* p) {
    const auto* at = static_cast<const unsigned char*>(p);
    if (memory_ == nullptr || at < memory_ || at >= memory_ + count_ * bytes_) {
        return false;
    }
    free_.push_back(static_cast<uint32_t>(static_cast<size_t>(at - memory_) / bytes_));
    return true;
}

void UseDetourBlockPool() {
    static std::once_flag once;
    std::call_once(once, [] { dtAllocSetCustom(&DetourPoolAllocate, &DetourPoolFree); });
}

TileDataScope::TileDataScope(TileDataSlots& slots) : previous_(building) {
    building = &slots;
}

TileDataScope::~TileDataScope() {
    building = previous_;
}

}  // namespace lr
