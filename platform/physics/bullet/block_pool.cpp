#include "platform/physics/bullet/block_pool.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <mutex>

#include "platform/core/block_pool.hpp"

namespace lr {
namespace {

// Blocks of up to 1 KiB (proxies, tree nodes, shapes, bodies); larger requests are Bullet's arrays.
// Never destroyed: Bullet objects with static lifetime may free their blocks at exit.
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool(16, 64, 64 * 1024);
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
