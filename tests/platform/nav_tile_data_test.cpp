// The room reserved for carved tiles' mesh data: any block that fits takes a slot, a full set or
// an oversized block is refused, and blocks freed through Detour go back to the slots they came
// from, whichever mesh's tiles are being built then.
#include "platform/nav/nav_tile_data.hpp"

#include <DetourAlloc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace lr {
namespace {

TEST(TileDataSlots, HandsOutEachSlotOnceForAnyBlockThatFits) {
    struct Case {
        const char* name;
        size_t size;
        bool fits;
    };
    const Case cases[] = {
        {"an empty block", 0, true},
        {"a small block", 1, true},
        {"the rounded-up slot exactly", 112, true},
        {"one byte more", 113, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileDataSlots slots;
        ASSERT_TRUE(slots.Reserve(3, 100));
        EXPECT_EQ(slots.slotBytes(), 112u);
        if (!c.fits) {
            EXPECT_EQ(slots.Take(c.size), nullptr);
            EXPECT_EQ(slots.freeCount(), 3u);
            continue;
        }
        std::set<unsigned char*> taken;
        for (int i = 0; i < 3; ++i) {
            auto* p = static_cast<unsigned char*>(slots.Take(c.size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            std::memset(p, i, slots.slotBytes());  // a whole slot is the block's
            taken.insert(p);
        }
        EXPECT_EQ(taken.size(), 3u);
        EXPECT_EQ(slots.Take(c.size), nullptr) << "every slot is in use";
        unsigned char* back = *taken.begin();
        EXPECT_TRUE(slots.Give(back));
        EXPECT_EQ(slots.Take(c.size), back) << "a slot given back is taken again";
    }
}

TEST(TileDataSlots, LeavesBlocksThatAreNotItsOwnAlone) {
    TileDataSlots slots;
    ASSERT_TRUE(slots.Reserve(2, 64));
    unsigned char* first = static_cast<unsigned char*>(slots.Take(64));
    ASSERT_NE(first, nullptr);
    std::vector<unsigned char> elsewhere(64);
    EXPECT_FALSE(slots.Give(elsewhere.data()));
    EXPECT_FALSE(slots.Give(first + 2 * slots.slotBytes())) << "just past the last slot";
    EXPECT_EQ(slots.freeCount(), 1u);

    TileDataSlots none;
    EXPECT_EQ(none.Take(1), nullptr);
    EXPECT_FALSE(none.Give(first));
    EXPECT_TRUE(slots.Give(first));
}

// Detour's permanent blocks inside a scope come from its slots; temporary ones, blocks too large
// and blocks asked for outside any scope do not. Each block goes back to its own slots when Detour
// frees it, scope or no scope.
TEST(TileDataSlots, DetourBlocksOfAScopeComeFromItsSlotsAndGoBackThere) {
    UseDetourBlockPool();
    TileDataSlots a;
    TileDataSlots b;
    ASSERT_TRUE(a.Reserve(2, 256));
    ASSERT_TRUE(b.Reserve(2, 256));
    void* outside = dtAlloc(64, DT_ALLOC_PERM);
    void* fromA = nullptr;
    void* fromB = nullptr;
    void* temp = nullptr;
    void* large = nullptr;
    {
        const TileDataScope scopeA(a);
        fromA = dtAlloc(200, DT_ALLOC_PERM);
        temp = dtAlloc(64, DT_ALLOC_TEMP);
        large = dtAlloc(300, DT_ALLOC_PERM);
        {
            const TileDataScope scopeB(b);
            fromB = dtAlloc(64, DT_ALLOC_PERM);
        }
        EXPECT_EQ(a.freeCount(), 1u);
        EXPECT_EQ(b.freeCount(), 1u);
        dtFree(fromB);  // freed while another mesh's scope is open
        EXPECT_EQ(b.freeCount(), 2u);
    }
    for (void* p : {outside, temp, large}) {
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(a.Give(p));
        EXPECT_FALSE(b.Give(p));
        dtFree(p);
    }
    EXPECT_EQ(a.freeCount(), 1u);
    dtFree(fromA);
    EXPECT_EQ(a.freeCount(), 2u);
    EXPECT_EQ(b.freeCount(), 2u);
}

}  // namespace
}  // namespace lr
