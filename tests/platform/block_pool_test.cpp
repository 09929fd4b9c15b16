// The engine's block pool: freed blocks come back for their size class, classes never share a
// block, a slab's worth and more stays distinct, blocks that are not the pool's go to the heap, and
// room made ahead covers as many blocks again as are in use (a slab's worth at least) per class.
#include "platform/core/block_pool.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace lr {
namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = 4;      // 16 to 64 bytes
constexpr size_t kSlabBytes = 256;  // four of the largest blocks a slab

TEST(BlockPool, AFreedBlockComesBackForItsClassOnly) {
    BlockPool pool(kGrain, kClasses, kSlabBytes);
    struct Case {
        size_t size;
        size_t sameClass;  // another size of the same class
    };
    for (const Case c : {Case{1, 16}, Case{17, 32}, Case{64, 49}, Case{0, 5}}) {
        SCOPED_TRACE(c.size);
        void* p = pool.Allocate(c.size);
        ASSERT_NE(p, nullptr);
        pool.Free(p);
        void* other = pool.Allocate(c.size <= kGrain ? 40 : 1);  // another class
        EXPECT_NE(other, p);
        EXPECT_EQ(pool.Allocate(c.sameClass), p);
        pool.Free(other);
        pool.Free(p);
    }
}

TEST(BlockPool, BlocksStayDistinctAcrossSlabsAndClasses) {
    BlockPool pool(kGrain, kClasses, kSlabBytes);
    std::vector<std::pair<char*, size_t>> blocks;
    for (int round = 0; round < 20; ++round) {  // several slabs of every class
        for (size_t size = 1; size <= kGrain * kClasses; size += 7) {
            auto* p = static_cast<char*>(pool.Allocate(size));
            ASSERT_NE(p, nullptr);
            std::memset(p, static_cast<int>(blocks.size() & 0x7f), size);
            blocks.emplace_back(p, size);
        }
    }
    std::set<char*> seen;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto [p, size] = blocks[i];
        EXPECT_TRUE(seen.insert(p).second);
        for (size_t b = 0; b < size; ++b) {
            ASSERT_EQ(p[b], static_cast<char>(i & 0x7f)) << "block " << i << " overwritten";
        }
    }
    for (const auto& [p, size] : blocks) {
        pool.Free(p);
    }
}

// The order blocks come in is part of what a match does (objects made in the same order sit in
// the same places): the last freed first, then the slab's next block up.
TEST(BlockPool, HandsOutTheLastFreedBlockThenTheSlabInAddressOrder) {
    BlockPool pool(kGrain, kClasses, kSlabBytes);
    constexpr size_t kSize = 48;  // five to a slab, with room left over
    char* first = static_cast<char*>(pool.Allocate(kSize));
    char* second = static_cast<char*>(pool.Allocate(kSize));
    char* third = static_cast<char*>(pool.Allocate(kSize));
    EXPECT_EQ(second, first + kSize);
    EXPECT_EQ(third, second + kSize);
    pool.Free(first);
    pool.Free(second);
    EXPECT_EQ(pool.Allocate(kSize), second);
    EXPECT_EQ(pool.Allocate(kSize), first);
    EXPECT_EQ(pool.Allocate(kSize), third + kSize);
    char* fifth = static_cast<char*>(pool.Allocate(kSize));
    EXPECT_EQ(fifth, third + 2 * kSize);
    // The slab's last 16 bytes hold no block: the next comes from a new slab.
    char* sixth = static_cast<char*>(pool.Allocate(kSize));
    EXPECT_TRUE(sixth + kSize <= first || sixth >= first + kSlabBytes);
}

TEST(BlockPool, BlocksThatAreNotThePoolsGoToTheHeap) {
    BlockPool pool(kGrain, kClasses, kSlabBytes);
    void* pooled = pool.Allocate(8);  // the pool has a slab, so the foreign blocks sit near one
    void* foreign = std::malloc(8);
    ASSERT_NE(foreign, nullptr);
    pool.Free(foreign);  // released to the heap, never handed out by the pool
    pool.Free(nullptr);
    void* large = pool.Allocate(kGrain * kClasses + 1);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, kGrain * kClasses + 1);
    pool.Free(large);
    pool.Free(pooled);
    EXPECT_EQ(pool.Allocate(8), pooled);
}

TEST(BlockPool, RoomMadeAheadCoversAsManyBlocksAgainAsAreInUse) {
    struct Case {
        const char* name;
        size_t size;
        int handedOut;
        int givenBack;
        size_t expectedRoom;  // blocks of that class then handed out at least without the heap
    };
    const Case cases[] = {
        {"a class never used: a slab's worth", 16, 0, 0, kSlabBytes / 16},
        {"fewer in use than a slab holds", 16, 10, 2, kSlabBytes / 16},
        {"more in use than a slab holds", 64, 11, 1, 10},
        {"all given back", 48, 9, 9, kSlabBytes / 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockPool pool(kGrain, kClasses, kSlabBytes);
        std::vector<void*> blocks;
        for (int i = 0; i < c.handedOut; ++i) {
            blocks.push_back(pool.Allocate(c.size));
        }
        for (int i = 0; i < c.givenBack; ++i) {
            pool.Free(blocks.back());
            blocks.pop_back();
        }
        ASSERT_TRUE(pool.ReserveAsMuchAgain());
        const size_t slabs = pool.slabCount();
        ASSERT_TRUE(pool.ReserveAsMuchAgain());
        EXPECT_EQ(pool.slabCount(), slabs) << "the room is there already";
        std::set<void*> distinct(blocks.begin(), blocks.end());
        for (size_t i = 0; i < c.expectedRoom; ++i) {
            void* p = pool.Allocate(c.size);
            ASSERT_NE(p, nullptr);
            std::memset(p, 1, c.size);
            distinct.insert(p);
        }
        EXPECT_EQ(pool.slabCount(), slabs) << "the heap was not asked";
        EXPECT_EQ(distinct.size(), blocks.size() + c.expectedRoom);
    }
}

}  // namespace
}  // namespace lr
