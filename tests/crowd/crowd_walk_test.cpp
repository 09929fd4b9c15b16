// A small level played through: the human leader walks its crowd across flat ground with a
// scripted stick, passing free figures that a second leader also reaches for, then stands still.
#include <gtest/gtest.h>

#include <map>

#include "crowd/crowd_test_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;
using test::WorldOptions;

// Every member belongs to at most one crowd, and each leader counts exactly the members it owns.
void ExpectOneCrowdEach(const std::vector<CrowdLeader*>& leaders) {
    std::map<const CrowdEntity*, int> crowds;
    for (const CrowdLeader* l : leaders) {
        for (const auto& m : l->myCrowd) {
            ++crowds[m.Get()];
            EXPECT_EQ(m->leader.Get(), l);
        }
        EXPECT_TRUE(l->toAdd.empty() && l->toRemove.empty());
        EXPECT_EQ(l->trueCount, static_cast<float>(l->crowdCount())) << "leader " << l->playerID;
    }
    for (const auto& [member, count] : crowds) {
        EXPECT_EQ(count, 1);
    }
}

TEST(CrowdWalk, TheCrowdFollowsAcrossTheGroundAndSettlesOnItsRing) {
    CrowdTestWorld world(WorldOptions{.memberPhysics = true, .ground = true});
    CrowdLeader* human = world.AddLeader({0, 0.5f, 0}, 8, true);
    CrowdLeader* rival = world.AddLeader({20, 0.5f, 4}, 3, false);
    // Free figures along the way, some of them in reach of both leaders.
    for (int i = 0; i < 12; ++i) {
        world.AddFreeMember({4.0f + 3.0f * static_cast<float>(i), 0.0f, (i % 3 == 0) ? 3.0f : 1.0f});
    }
    world.Frame(false);
    world.Touch();

    const Vec2 stick{0.9f, 0.15f};
    for (int second = 0; second < 10; ++second) {
        world.Frames(60, true, stick);
        ExpectOneCrowdEach({human, rival});
    }
    EXPECT_GT(human->transform().position().x, 30.0f);
    EXPECT_GT(human->crowdCount(), 8);  // picked up figures on the way
    EXPECT_GT(rival->crowdCount(), 3);  // and so did the standing rival

    world.Frames(300, false);  // five seconds standing still
    ExpectOneCrowdEach({human, rival});
    ASSERT_EQ(human->entityPoints.size(), human->myCrowd.size());
    for (size_t i = 0; i < human->myCrowd.size(); ++i) {
        const Vec3 p = human->entityPoints[i]->transform().position();
        EXPECT_LE(HorizontalDistance(human->myCrowd[i]->transform().position(), p), human->minDistance) << i;
        EXPECT_FALSE(human->myCrowd[i]->running);
    }
    EXPECT_FALSE(human->running);
}

}  // namespace
}  // namespace lr
