// The broad phase's pair cache with its room given up front: it finds, keeps and drops the same
// pairs, in the same order, as Bullet's own cache that grows as pairs come, within its room and
// beyond it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/physics/bullet/world_impl.hpp"

namespace lr {
namespace {

std::vector<std::pair<int, int>> Pairs(btOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
    }
    return out;
}

TEST(RoomyPairCache, KeepsThePairsAndTheirOrderAsBulletsOwnCache) {
    struct Case {
        const char* name;
        int proxies;  // every second proxy pairs with its neighbours
        int room;
    };
    const Case cases[] = {
        {"within its room", 24, 64},
        {"past its room", 200, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(c.proxies));
        for (int i = 0; i < c.proxies; ++i) {
            btBroadphaseProxy& p = proxies[static_cast<size_t>(i)];
            p.m_uniqueId = i + 1;
            p.m_collisionFilterGroup = 1;
            p.m_collisionFilterMask = 1;
        }
        btHashedOverlappingPairCache grown;
        RoomyPairCache roomy(c.room);
        for (btOverlappingPairCache* cache :
             {static_cast<btOverlappingPairCache*>(&grown), static_cast<btOverlappingPairCache*>(&roomy)}) {
            for (int i = 0; i + 1 < c.proxies; ++i) {
                cache->addOverlappingPair(&proxies[static_cast<size_t>(i)],
                                          &proxies[static_cast<size_t>(i + 1)]);
                if (i % 2 == 0 && i + 2 < c.proxies) {
                    cache->addOverlappingPair(&proxies[static_cast<size_t>(i + 2)],
                                              &proxies[static_cast<size_t>(i)]);
                }
            }
            // The same pair again, and some dropped: the last one moves into each gap.
            cache->addOverlappingPair(&proxies[1], &proxies[0]);
            for (int i = 0; i + 1 < c.proxies; i += 5) {
                cache->removeOverlappingPair(&proxies[static_cast<size_t>(i)],
                                             &proxies[static_cast<size_t>(i + 1)], nullptr);
            }
        }
        EXPECT_EQ(Pairs(roomy), Pairs(grown));
        for (int i = 0; i + 1 < c.proxies; ++i) {
            btBroadphaseProxy* a = &proxies[static_cast<size_t>(i)];
            btBroadphaseProxy* b = &proxies[static_cast<size_t>(i + 1)];
            EXPECT_EQ(roomy.findPair(a, b) != nullptr, i % 5 != 0) << i;
        }
    }
}

}  // namespace
}  // namespace lr
