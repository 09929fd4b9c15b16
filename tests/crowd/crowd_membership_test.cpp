// Crowd membership and the ring formation: queued joins and departures, the sound and event of
// a join, the layout of the rings, pooled markers, the nearest-member search, and a member that
// two leaders claim in the same frame.
#include <gtest/gtest.h>

#include <cmath>

#include "crowd/crowd_test_world.hpp"
#include "crowd/ring_layout.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

constexpr float kDeg = 3.14159265358979f / 180.0f;

void ExpectRing(const std::vector<RingPoint>& points, size_t first, size_t count, float radius,
                float stepDegrees) {
    for (size_t j = 0; j < count; ++j) {
        const RingPoint& p = points[first + j];
        EXPECT_FLOAT_EQ(p.radius, radius) << "point " << first + j;
        EXPECT_NEAR(p.angle, static_cast<float>(j) * stepDegrees * kDeg, 1e-5f) << "point " << first + j;
    }
}

TEST(RingLayout, WorkedExampleOfTenMembers) {
    std::vector<RingPoint> points;
    LayoutRings(10, 1.0f, {6.0f, 12.0f}, points);
    ASSERT_EQ(points.size(), 10u);
    ExpectRing(points, 0, 1, 1.0f, 0.0f);   // (1, 0, 0)
    ExpectRing(points, 1, 7, 2.0f, 60.0f);  // 6.6 -> 7 points, 0 to 360 degrees
    ExpectRing(points, 8, 2, 3.0f, 36.0f);  // 10.8 -> 11 points: 0 and 36 degrees, then stop
}

TEST(RingLayout, FixedRingSizesOfFive) {
    std::vector<RingPoint> points;
    LayoutRings(11, 1.5f, {5.0f, 5.0f}, points);
    ASSERT_EQ(points.size(), 11u);
    ExpectRing(points, 0, 1, 1.5f, 0.0f);
    ExpectRing(points, 1, 5, 3.0f, 90.0f);
    ExpectRing(points, 6, 5, 4.5f, 90.0f);
}

TEST(RingLayout, RingSizesRoundHalfToEven) {
    // After ring 0 one of four points is placed, so ring 1 gets x + (y - x) / 4 points.
    const struct {
        Vec2 limits;
        int size;
    } cases[] = {{{6.0f, 8.0f}, 6}, {{7.0f, 9.0f}, 8}, {{6.0f, 7.0f}, 6}, {{1.0f, 1.0f}, 1}};
    for (const auto& c : cases) {
        std::vector<RingPoint> points;
        LayoutRings(4, 1.0f, c.limits, points);
        ASSERT_EQ(points.size(), 4u);
        const float step = c.size > 1 ? 360.0f / static_cast<float>(c.size - 1) : 0.0f;
        if (c.size > 1) {
            ExpectRing(points, 1, 3, 2.0f, step);
        } else {
            EXPECT_FLOAT_EQ(points[2].radius, 3.0f);  // one point a ring
        }
    }
}

TEST(RingLayout, EmptyCrowdHasNoPoints) {
    std::vector<RingPoint> points{{1.0f, 1.0f}};
    LayoutRings(0, 1.0f, {6.0f, 12.0f}, points);
    EXPECT_TRUE(points.empty());
}

class MembershipTest : public ::testing::Test {
protected:
    CrowdTestWorld world;
    CrowdLeader* human = world.AddLeader({0, 0.5f, 0}, 2, true);
    CrowdLeader* rival = world.AddLeader({30, 0.5f, 0}, 2, false);
    int guyEvents = 0;
    int crowdCarried = -1;  // the free crowd the last playerGetsGuy carried

    void SetUp() override {
        LootrunManager::playerGetsGuy(world.context).SubscribeForever([this](int crowd) {
            ++guyEvents;
            crowdCarried = crowd;
        });
    }
};

TEST_F(MembershipTest, QueuedTwiceCountsTwiceButListsOnce) {
    world.Frame(false);
    CrowdEntity* m = world.AddFreeMember({2, 0, 2});
    human->AddToCrowd(m, true);
    human->AddToCrowd(m, true);
    EXPECT_EQ(human->trueCount, 4.0f);
    world.Frame(false);
    EXPECT_EQ(human->crowdCount(), 3);
    EXPECT_EQ(human->entityPoints.size(), 3u);
}

TEST_F(MembershipTest, RemovalsBeforeAdditionsAndOneEventPerLateStep) {
    world.Frame(false);
    const int before = guyEvents;
    CrowdEntity* first = human->myCrowd[0].Get();
    human->RemoveFromCrowd(first, false);
    human->AddToCrowd(first, false);
    human->AddToCrowd(world.AddFreeMember({1, 0, 1}), true);
    world.Frame(false);
    EXPECT_EQ(guyEvents, before + 1);
    EXPECT_EQ(human->crowdCount(), 3);
    EXPECT_EQ(crowdCarried, 3);
    EXPECT_EQ(human->myCrowd.back()->leader.Get(), human);
    EXPECT_EQ(human->trueCount, 3.0f);
    human->RemoveFromCrowd(first, true);
    EXPECT_EQ(human->trueCount, 2.0f);
}

TEST_F(MembershipTest, JoinSoundOnlyForTheHumansClaimsAfterTheStart) {
    world.Frame(false);
    EXPECT_EQ(world.PlaysOf("guyget"), 0u);  // the starting crowds join silently
    world.Touch();
    world.AddFreeMember({5, 0, 5})->ClaimGuy(human);
    EXPECT_EQ(world.PlaysOf("guyget"), 1u);
    CrowdEntity* bought = world.AddFreeMember({5, 0, 6});
    bought->payWall = true;
    bought->ClaimGuy(human);
    world.AddFreeMember({35, 0, 5})->ClaimGuy(rival);
    EXPECT_EQ(world.PlaysOf("guyget"), 1u);
}

TEST_F(MembershipTest, AComputerLeadersChangesFireNoEvent) {
    world.Frame(false);
    const int before = guyEvents;
    rival->AddToCrowd(world.AddFreeMember({31, 0, 0}), true);
    world.Frame(false);
    EXPECT_EQ(guyEvents, before);
    EXPECT_EQ(rival->crowdCount(), 3);
}

TEST_F(MembershipTest, MarkersAreChildrenAtTheRingPointsAndGoBackToThePool) {
    human->ringScaleUpLimits = {1.5f, 1.5f};
    human->crowdSpacingVariance = {0.2f, 0.4f};
    world.Frame(false);
    ASSERT_EQ(human->entityPoints.size(), 2u);
    for (const auto& point : human->entityPoints) {
        EXPECT_EQ(point->transform().parent(), &human->transform());
        EXPECT_TRUE(point->activeSelf());
    }
    // Point 0 lies at the ring spacing along local +x, within its scatter.
    const Vec3 p0 = human->entityPoints[0]->transform().localPosition();
    EXPECT_EQ(p0.y, 0.0f);
    EXPECT_LE(std::sqrt((p0.x - 1.5f) * (p0.x - 1.5f) + p0.z * p0.z), 0.4f + 1e-5f);

    std::vector<Ref<GameObject>> old = human->entityPoints;
    for (const auto& m : std::vector<Ref<CrowdEntity>>(human->myCrowd)) {
        human->RemoveFromCrowd(m.Get(), false);
    }
    world.Frame(false);
    EXPECT_TRUE(human->entityPoints.empty());
    for (const auto& marker : old) {
        EXPECT_FALSE(marker->activeSelf());
    }
    EXPECT_GE(ObjectPool::QueuedCount(world.context, NormalObject::CirclePoint), 2u);
}

TEST_F(MembershipTest, WarmedLayoutsCreateNoSceneObjects) {
    world.Frame(false);
    auto cycle = [this] {
        CrowdEntity* m = human->myCrowd[0].Get();
        human->RemoveFromCrowd(m, false);
        world.Frame(false);
        human->AddToCrowd(m, false);
        world.Frame(false);
    };
    cycle();  // the pool now holds enough markers
    const size_t objects = world.scene().ObjectCount();
    for (int i = 0; i < 5; ++i) {
        cycle();
    }
    EXPECT_EQ(world.scene().ObjectCount(), objects);
    EXPECT_EQ(human->entityPoints.size(), 2u);
}

TEST_F(MembershipTest, ClosestMemberFirstOnTiesAndNoneBeyondTheCutOff) {
    world.Frame(false);
    CrowdEntity* a = human->myCrowd[0].Get();
    CrowdEntity* b = human->myCrowd[1].Get();
    a->transform().SetPosition({2, 0, 0});
    b->transform().SetPosition({-2, 0, 0});
    EXPECT_EQ(human->FindClosestEntity({0, 0, 0}, {}), a);
    EXPECT_EQ(human->FindClosestEntity({0, 0, 0}, {a}), b);
    EXPECT_EQ(human->FindClosestEntity({0, 0, 0}, {a, b}), nullptr);
    EXPECT_EQ(human->FindClosestEntity({100002, 0, 0}, {}), nullptr);  // a is exactly 100000 away
    EXPECT_EQ(human->FindClosestEntity({99998, 0, 0}, {}), a);
    a->transform().SetPosition({1, 5, 0});
    EXPECT_EQ(human->FindClosestEntity({0, 0, 0}, {}), b);  // full distance: height counts
}

// A member claimed by both leaders in one frame ends in one crowd, and neither leader counts a
// member it does not own.
TEST_F(MembershipTest, ADoubleClaimLeavesTheMemberWithTheFirstLeaderToApplyIt) {
    world.Frame(false);
    world.Touch();
    CrowdEntity* contested = world.AddFreeMember({15, 0, 0});
    human->AddToCrowd(contested, true);  // both searches saw it before either late step
    rival->AddToCrowd(contested, true);
    world.Frame(false);
    EXPECT_EQ(contested->leader.Get(), human);  // the human's late step runs first
    int listed = 0;
    for (const CrowdLeader* l : {human, rival}) {
        for (const auto& m : l->myCrowd) {
            listed += m == contested ? 1 : 0;
        }
        EXPECT_EQ(l->trueCount, static_cast<float>(l->crowdCount())) << l->playerID;
    }
    EXPECT_EQ(listed, 1);
}

}  // namespace
}  // namespace lr
