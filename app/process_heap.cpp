#include "app/process_heap.hpp"

#include <cstdint>
#include <cstdlib>  // the C library's identity (__GLIBC__)

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace lr::app {

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// A match's heap stays well inside the reserve (its peak is under 20 MB); blocks from the mapping
// threshold up, the largest the heap allows to be set, are mappings of their own.
constexpr size_t kReserve = size_t{30} << 20;
constexpr size_t kMappingThreshold = size_t{32} << 20;

void Prepare() {
    // Blocks up to the reserve come from the heap, and a freed top is kept up to twice the
    // reserve, so the reserve is neither handed back nor bypassed by the heap's own mappings.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappingThreshold)) == 0 ||
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kMappingThreshold)) == 0) {
        return;
    }
    // Growing the heap by the reserve and giving it back leaves it as the heap's free top: address
    // space only, no page touched but the block's header.
    auto* block = static_cast<char*>(std::malloc(kReserve));
    if (block == nullptr) {
        return;
    }
    // The block must really be made: a compiler may drop an allocation that is freed unused.
    asm volatile("" : : "r"(block) : "memory");
    const auto at = reinterpret_cast<uintptr_t>(block);
    uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
    if (begin - at < kHugePage / 2) {
        begin += kHugePage;
    }
    const uintptr_t end = (at + kReserve) & ~(kHugePage - 1);
    std::free(block);
    // What the heap hands out next is carved from its top, where the block was: a filler up to the
    // first whole 2 MiB page (its chunk's size, header included, is what it asks for plus one
    // word) makes the objects start there rather than on small pages before it. The filler is
    // kept: it is address space, never touched.
    if (void* filler = std::malloc(begin - at - sizeof(size_t)); filler == nullptr) {
        return;
    }
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

}  // namespace

void PrepareProcessHeap() {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
}
#else
void PrepareProcessHeap() {}
#endif

}  // namespace lr::app
