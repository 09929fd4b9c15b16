// Follower steering onto ring points and the chain of carried props behind the leader.
#include <gtest/gtest.h>

#include "crowd/crowd_test_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

// Checks, one simulated frame at a time, how a member steers to its ring point and how carried
// props trail the leader. The fixture puts a leader at x = 0, z = 0 and runs one frame before
// reading `member`, so each test starts with a joined follower. Tests then place objects by hand,
// advance the world and compare positions with distances worked out from moveSpeed and dt.
class FollowerTest : public ::testing::Test {
protected:
    FollowerTest() {
        leader = world.AddLeader({0, 0.5f, 0}, 1, true);
        world.Frame(false);  // the starting member joins and gets its ring point
        world.Touch();
        member = leader->myCrowd[0].Get();
    }
    // Reads the point afresh on each call, so a check made after many frames compares with where
    // the point is then.
    Vec3 PointOf(size_t i) const { return leader->entityPoints[i]->transform().position(); }

    CrowdTestWorld world;
    CrowdLeader* leader = nullptr;
    CrowdEntity* member = nullptr;
};

TEST_F(FollowerTest, AMemberCloseToItsPointStaysAndRunsOnlyWhileAFingerIsDown) {
    const Vec3 p = PointOf(0);
    member->transform().SetPosition({p.x + 0.3f, 0.0f, p.z});  // within minDistance 0.5
    world.Frame(false);
    EXPECT_EQ(member->transform().position(), (Vec3{p.x + 0.3f, 0.0f, p.z}));
    EXPECT_FALSE(member->running);
    world.Frame(true);
    EXPECT_TRUE(member->running);
    EXPECT_EQ(member->transform().position(), (Vec3{p.x + 0.3f, 0.0f, p.z}));
}

TEST_F(FollowerTest, AFarMemberWalksToItsPointAtTheLeadersSpeed) {
    const Vec3 p = PointOf(0);
    member->transform().SetPosition({p.x, 0.0f, p.z + 5.0f});
    world.Frame(false);
    const Vec3 q = member->transform().position();
    EXPECT_NEAR(q.z, p.z + 5.0f - leader->moveSpeed * world.dt(), 1e-5f);
    EXPECT_NEAR(q.x, p.x, 1e-5f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_TRUE(member->running);
    // The point lies towards negative z from the member, so its forward axis (0, 0, 1) must have
    // turned to z = -1.
    const Vec3 facing = member->transform().localRotation() * Vec3{0, 0, 1};
    EXPECT_NEAR(facing.z, -1.0f, 1e-5f);
    world.Frames(120, false);
    EXPECT_LE(HorizontalDistance(member->transform().position(), PointOf(0)), leader->minDistance);
    EXPECT_FALSE(member->running);
}

TEST_F(FollowerTest, TheNearestCarriedPropClosesTwiceAndTheNextFollowsIt) {
    CarryObject* near = world.AddProp({10, 0.5f, 0}, 1, 0.5f);
    CarryObject* far = world.AddProp({20, 0.5f, 0}, 1, 0.5f);
    leader->carriedObjects = {far, near};  // list order does not decide the chain
    const float step = leader->moveSpeed * world.dt();
    world.Frame(false);
    // The prop nearest the leader covers two steps in a frame and the one behind it a single step,
    // although `far` comes first in the list.
    EXPECT_NEAR(near->transform().position().x, 10.0f - 2.0f * step, 1e-4f);
    EXPECT_NEAR(far->transform().position().x, 20.0f - step, 1e-4f);
    EXPECT_TRUE(near->moving);
    EXPECT_EQ(near->transform().position().y, 0.5f);

    world.Frames(600, false);
    const float gap = leader->minFollowDistance;  // 2 x gatherRadius is 1 as well
    const float nearX = near->transform().position().x;
    EXPECT_NEAR(nearX, gap, 2.0f * step);
    EXPECT_NEAR(far->transform().position().x - nearX, gap, step);
    EXPECT_FALSE(near->moving);  // within its gap and no finger down
    world.Frame(true);
    EXPECT_TRUE(near->moving && far->moving);
}

TEST_F(FollowerTest, AWiderPropAheadSetsTheGapBehindIt) {
    CarryObject* wide = world.AddProp({6, 0.5f, 0}, 1, 2.0f);
    CarryObject* small = world.AddProp({12, 0.5f, 0}, 1, 0.25f);
    leader->carriedObjects = {wide, small};
    world.Frames(600, false);
    // The wide prop rests at twice its radius, 2 x 2.0 = 4, from the leader at x = 0. The small
    // one keeps that same 4 behind it, near x = 8, rather than 2 x 0.25 = 0.5 from its own radius.
    EXPECT_NEAR(wide->transform().position().x, 4.0f, 0.2f);
    EXPECT_NEAR(small->transform().position().x - wide->transform().position().x, 4.0f, 0.2f);
}

}  // namespace
}  // namespace lr
