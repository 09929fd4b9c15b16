// The crowd leader: the first touch, joystick movement and facing, the growth percent, and the
// stop at the level's end.
#include <gtest/gtest.h>

#include "city/city_edge.hpp"
#include "crowd/crowd_test_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

// Drives a human and a computer leader through whole frames with a scripted pointer and stick,
// then checks start events, movement and crowd state. The constructor adds both leaders and counts
// gameStart events in starts; their starting members stay queued until the first frame's late
// step. Movement tests call Touch first, since a leader stands still until the level has started.
// Expected distances follow from 4 units a second and 60 frames to the second.
class LeaderTest : public ::testing::Test {
protected:
    LeaderTest() {
        human = world.AddLeader({0, 0.5f, 0}, 3, true);
        rival = world.AddLeader({20, 0.5f, 0}, 2, false);
        LootrunManager::gameStart(world.context).SubscribeForever([this] { ++starts; });
    }

    CrowdTestWorld world;
    CrowdLeader* human = nullptr;
    CrowdLeader* rival = nullptr;
    int starts = 0;
};

TEST_F(LeaderTest, OnlyTheHumansFirstPressStartsTheLevelAndItMovesFromTheNextFrame) {
    world.Frames(5, true, {1.0f, 0.0f});  // held without a press: nothing starts
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(human->started);
    EXPECT_FALSE(rival->started);

    const Vec3 before = human->transform().position();
    world.Frame(true, true, {1.0f, 0.0f});
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(human->started && human->canMove);
    EXPECT_TRUE(rival->started && rival->canMove);
    EXPECT_EQ(human->transform().position(), before);  // still on the frame of the touch

    world.Frame(true, false, {1.0f, 0.0f});
    EXPECT_GT(human->transform().position().x, before.x);
    world.Frame(true, true, {1.0f, 0.0f});  // a later press
    EXPECT_EQ(starts, 1);
}

TEST_F(LeaderTest, AComputerLeaderNeverStartsTheLevel) {
    // With started already set, the human's presses fire no event, so a start counted here could
    // come only from the rival.
    human->started = true;  // as if the human had already touched, without firing
    world.Frame(true, true);
    world.Frame(true, true);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(rival->started);
}

TEST_F(LeaderTest, HalfDeflectionMovesHalfSpeedAndTheBodyKeepsItsFacing) {
    world.Touch();
    const Vec3 start = human->transform().position();
    // 4 units a second x 0.5 deflection x 1 second gives the 2 units expected below.
    world.Frames(60, true, {0.5f, 0.0f});  // one second
    const Vec3 moved = human->transform().position();
    EXPECT_NEAR(moved.x - start.x, 2.0f, 1e-3f);
    EXPECT_EQ(moved.y, start.y);
    EXPECT_NEAR(moved.z, start.z, 1e-6f);
    EXPECT_TRUE(human->running);

    world.Frames(30, false);  // released
    EXPECT_EQ(human->transform().position(), moved);
    EXPECT_FALSE(human->running);
    // The visual child carries the heading, so its forward axis, +z, is turned by its rotation and
    // must come out as +x.
    const Vec3 facing = human->visual->localRotation() * Vec3{0, 0, 1};
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
    EXPECT_EQ(human->lastAngle, (Vec3{1, 0, 0}));
}

TEST_F(LeaderTest, DiagonalInputIsNotNormalised) {
    world.Touch();
    const Vec3 start = human->transform().position();
    // Each axis is scaled by itself: 4 x 0.6 x 1 second = 2.4. A stick scaled to unit length would
    // give about 2.83 on each.
    world.Frames(60, true, {0.6f, 0.6f});
    const Vec3 moved = human->transform().position();
    EXPECT_NEAR(moved.x - start.x, 2.4f, 1e-3f);
    EXPECT_NEAR(moved.z - start.z, 2.4f, 1e-3f);
}

TEST_F(LeaderTest, TheCityEdgeHoldsTheHumanInAndLetsItBackFromOutside) {
    // An edge 12 m across round the origin: pushing east for three seconds stops at the fence, a
    // body's width inside it, and sliding along it still works.
    GameObject* fence = world.context.scene().CreateObject("CityEdge");
    fence->AddComponent<CityEdge>()->size = {12.0f, 12.0f};
    world.Touch();
    // Unhindered, three seconds at 4 units a second would reach x = 12, twice as far as the fence
    // at 6.
    world.Frames(180, true, {1.0f, 0.0f});
    const Vec3 held = human->transform().position();
    EXPECT_LT(held.x, 6.0f);
    EXPECT_GT(held.x, 5.0f) << "it walked up to the fence";
    world.Frames(30, true, {0.0f, 1.0f});
    EXPECT_NEAR(human->transform().position().x, held.x, 1e-4f) << "along the fence, not away from it";
    EXPECT_GT(human->transform().position().z, held.z);

    // Put outside (a level that starts a leader beyond its fence): it may walk back in, never out.
    human->transform().SetPosition({9.0f, 0.5f, 0.0f});
    world.Frames(30, true, {1.0f, 0.0f});
    EXPECT_NEAR(human->transform().position().x, 9.0f, 1e-4f);
    // One second west covers 4 units, from 9 to about 5, which is back inside the fence line at 6.
    world.Frames(60, true, {-1.0f, 0.0f});
    EXPECT_LT(human->transform().position().x, 6.0f);
}

TEST(LeaderPercent, TrueCrowdPercentBetweenStartingAndMaximum) {
    CrowdTestWorld world;
    CrowdLeader* leader = world.MakeLeader({0, 0.5f, 0}, 5, false);
    leader->maxCrowdSize = 25;
    // The percent is (trueCount - 5) / (25 - 5), held to 0..1: 15 gives 0.5, 3 gives -0.1 and so
    // 0, 40 gives 1.75 and so 1.
    const struct {
        float trueCount;
        float expected;
    } cases[] = {{15.0f, 0.5f}, {3.0f, 0.0f}, {40.0f, 1.0f}, {5.0f, 0.0f}};
    for (const auto& c : cases) {
        leader->trueCount = c.trueCount;
        EXPECT_FLOAT_EQ(leader->trueCrowdPercent(), c.expected) << c.trueCount;
    }
    // Start and maximum are now equal, so the range to divide by is zero; the result must be 0
    // even with a count above the maximum.
    leader->startingCount = 25;  // nothing to grow into
    leader->trueCount = 40.0f;
    EXPECT_EQ(leader->trueCrowdPercent(), 0.0f);
}

TEST_F(LeaderTest, InitialisationTintsQueuesTheStartingCrowdAndPlacesIt) {
    EXPECT_EQ(human->visualRender->color(), human->playerColor.playerColor);
    // trueCount includes queued members at once, while crowdCount sees only those already applied.
    EXPECT_EQ(human->trueCount, 3.0f);
    EXPECT_EQ(human->crowdCount(), 0);  // they join at the next late step
    ASSERT_EQ(human->toAdd.size(), 3u);
    for (const auto& m : human->toAdd) {
        const float d = HorizontalDistance(m->transform().position(), human->transform().position());
        EXPECT_GE(d, 0.0f);
        EXPECT_LE(d, human->maxDistance + 1e-4f);
    }
    world.Frame(false);
    EXPECT_EQ(human->crowdCount(), 3);
    EXPECT_EQ(human->entityPoints.size(), 3u);
    for (const auto& m : human->myCrowd) {
        EXPECT_EQ(m->leader.Get(), human);
        EXPECT_EQ(m->render->color(), human->playerColor.availableUnitColor);
    }
}

TEST_F(LeaderTest, AfterTheEndNothingMovesAndEveryoneIdles) {
    // Half a second is 30 frames, so the 40 driven below outlast the level.
    world.manager->levelTime = 0.5f;
    world.Touch();
    world.Frames(40, true, {1.0f, 0.0f});
    ASSERT_FALSE(LootrunManager::levelInProgress(world.context));
    const Vec3 leaderAt = human->transform().position();
    std::vector<Vec3> membersAt;
    for (const auto& m : human->myCrowd) {
        membersAt.push_back(m->transform().position());
    }
    world.Frames(20, true, {1.0f, 0.0f});
    EXPECT_EQ(human->transform().position(), leaderAt);
    EXPECT_FALSE(human->running);
    // Index i pairs each saved position with its member, which relies on nobody joining or leaving
    // during these 20 frames.
    for (size_t i = 0; i < human->myCrowd.size(); ++i) {
        EXPECT_EQ(human->myCrowd[i]->transform().position(), membersAt[i]);
        EXPECT_FALSE(human->myCrowd[i]->running);
    }
}

}  // namespace
}  // namespace lr
