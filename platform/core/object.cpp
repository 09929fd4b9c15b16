#include "platform/core/object.hpp"

#include <new>

#include "platform/core/block_pool.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define LR_OBJECTS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LR_OBJECTS_FROM_HEAP 1
#endif
#endif

namespace lr {

#if defined(LR_OBJECTS_FROM_HEAP)
void* AllocateObjectBlock(size_t size) {
    return ::operator new(size);
}

void FreeObjectBlock(void* p) noexcept {
    ::operator delete(p);
}

void ReserveObjectBlocksAsMuchAgain() {}
#else
namespace {

// Objects of up to 1 KiB; larger components go to the C heap. Never destroyed: objects with
// static lifetime may be deleted at exit.
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool(16, 64, 64 * 1024);
    return *pool;
}

}  // namespace

void* AllocateObjectBlock(size_t size) {
    if (void* p = Pool().Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void FreeObjectBlock(void* p) noexcept {
    Pool().Free(p);
}

void ReserveObjectBlocksAsMuchAgain() {
    // Out of memory: objects made later ask the heap, as without the room.
    (void)Pool().ReserveAsMuchAgain();
}
#endif

void* Object::operator new(size_t size) {
    return AllocateObjectBlock(size);
}

void Object::operator delete(void* p) noexcept {
    FreeObjectBlock(p);
}

}  // namespace lr
