#include "platform/physics/bullet/block_pool.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace lr {
namespace {

constexpr size_t kGrain = 16;    // block sizes are multiples of this
constexpr size_t kClasses = 32;  // up to 512 bytes; larger requests are Bullet's arrays
constexpr size_t kSlabBytes = 16 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

class BlockPool {
public:
    void* Allocate(size_t size) {
        const size_t cls = (std::max<size_t>(size, 1) + kGrain - 1) / kGrain - 1;
        if (cls >= kClasses) {
            return std::malloc(size);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        if (free_[cls] == nullptr && !Refill(cls)) {
            return nullptr;
        }
        FreeBlock* block = free_[cls];
        free_[cls] = block->next;
        return block;
    }

    void Free(void* p) {
        if (p == nullptr) {
            return;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        const size_t cls = ClassOf(static_cast<char*>(p));
        if (cls == kClasses) {
            std::free(p);
            return;
        }
        FreeBlock* block = static_cast<FreeBlock*>(p);
        block->next = free_[cls];
        free_[cls] = block;
    }

private:
    struct Slab {
        char* begin;
        size_t cls;
    };

    // Carves a new slab into blocks of the class.
    bool Refill(size_t cls) {
        char* slab = static_cast<char*>(std::malloc(kSlabBytes));
        if (slab == nullptr) {
            return false;
        }
        const Slab entry{slab, cls};
        slabs_.insert(std::upper_bound(slabs_.begin(), slabs_.end(), slab,
                                       [](const char* a, const Slab& s) { return a < s.begin; }),
                      entry);
        const size_t blockBytes = (cls + 1) * kGrain;
        for (size_t at = kSlabBytes / blockBytes; at-- > 0;) {
            FreeBlock* block = reinterpret_cast<FreeBlock*>(slab + at * blockBytes);
            block->next = free_[cls];
            free_[cls] = block;
        }
        return true;
    }

    // The class of the slab holding p, or kClasses for a block that is not the pool's.
    size_t ClassOf(const char* p) const {
        auto it = std::upper_bound(slabs_.begin(), slabs_.end(), p,
                                   [](const char* a, const Slab& s) { return a < s.begin; });
        if (it == slabs_.begin()) {
            return kClasses;
        }
        --it;
        return p < it->begin + kSlabBytes ? it->cls : kClasses;
    }

    std::mutex mutex_;
    std::array<FreeBlock*, kClasses> free_{};
    std::vector<Slab> slabs_;  // sorted by address
};

// Never destroyed: Bullet objects with static lifetime may free their blocks at exit.
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}

void* PoolAllocate(size_t size) {
    return Pool().Allocate(size);
}

void PoolFree(void* p) {
    Pool().Free(p);
}

}  // namespace

void UseBulletBlockPool() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(&PoolAllocate, &PoolFree); });
}

}  // namespace lr
