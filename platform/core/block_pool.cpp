#include "platform/core/block_pool.hpp"

#include <algorithm>
#include <cstdlib>

namespace lr {

BlockPool::BlockPool(size_t grain, size_t classes, size_t slabBytes)
    : grain_(grain),
      classes_(std::min(classes, kMaxClasses)),
      slabBytes_(std::max(slabBytes, grain * classes)) {}

BlockPool::~BlockPool() {
    for (const Slab& slab : slabs_) {
        std::free(slab.begin);
    }
}

void* BlockPool::Allocate(size_t size) {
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
    FreeBlock* block = static_cast<FreeBlock*>(p);
    block->next = free_[cls];
    free_[cls] = block;
    --inUse_[cls];
}

char* BlockPool::MakeSlab(size_t cls) {
    char* slab = static_cast<char*>(std::malloc(slabBytes_));
    if (slab == nullptr) {
        return nullptr;
    }
    const Slab entry{slab, cls};
    slabs_.insert(std::upper_bound(slabs_.begin(), slabs_.end(), slab,
                                   [](const char* a, const Slab& s) { return a < s.begin; }),
                  entry);
    return slab;
}

bool BlockPool::ReserveAsMuchAgain() {
    for (size_t cls = 0; cls < classes_; ++cls) {
        const size_t blockBytes = (cls + 1) * grain_;
        const size_t perSlab = slabBytes_ / blockBytes;
        const size_t wanted = std::max(inUse_[cls], perSlab);
        size_t room =
            static_cast<size_t>(freshEnd_[cls] - fresh_[cls]) / blockBytes + spare_[cls].size() * perSlab;
        for (const FreeBlock* b = free_[cls]; b != nullptr && room < wanted; b = b->next) {
            ++room;
        }
        if (room < wanted) {
            spare_[cls].reserve(spare_[cls].size() + (wanted - room + perSlab - 1) / perSlab);
        }
        for (; room < wanted; room += perSlab) {
            char* slab = MakeSlab(cls);
            if (slab == nullptr) {
                return false;
            }
            spare_[cls].push_back(slab);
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
    freshEnd_[cls] = slab + slabBytes_ / blockBytes * blockBytes;
    return true;
}

size_t BlockPool::ClassOf(const char* p) const {
    auto it = std::upper_bound(slabs_.begin(), slabs_.end(), p,
                               [](const char* a, const Slab& s) { return a < s.begin; });
    if (it == slabs_.begin()) {
        return classes_;
    }
    --it;
    return p < it->begin + slabBytes_ ? it->cls : classes_;
}

}  // namespace lr
