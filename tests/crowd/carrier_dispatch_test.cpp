// Carrier dispatch: the detection radius, the carry-target search with its claims in passing,
// the one-frame dispatch of the nearest followers, the nearest carried object and the hand-over
// of a load to a pit.
#include <gtest/gtest.h>

#include <algorithm>

#include "crowd/crowd_test_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;
using test::WorldOptions;

class DispatchTest : public ::testing::Test {
protected:
    DispatchTest() : world(WorldOptions{.memberPhysics = true, .ground = true}) {
        leader = world.AddLeader({0, 0.5f, 0}, 3, true);
        world.Frame(false);  // the starting crowd joins
    }

    CrowdTestWorld world;
    CrowdLeader* leader = nullptr;
};

TEST_F(DispatchTest, DetectionRadiusGrowsWithTheFreeCrowd) {
    // One member repeated fills the list, since only the length of myCrowd is being tested.
    CrowdEntity* m = leader->myCrowd[0].Get();
    const struct {
        size_t crowd;
        // The radii fit 3 + 0.2 per free member: 10 give 5 and 30 give 9. A crowd of 45 would give
        // 12 but stays at the upper limit of 9.
        float radius;
    } cases[] = {{0, 3.0f}, {10, 5.0f}, {30, 9.0f}, {45, 9.0f}};
    for (const auto& c : cases) {
        leader->myCrowd.assign(c.crowd, Ref<CrowdEntity>(m));
        EXPECT_FLOAT_EQ(leader->objectDetectRadius(), c.radius) << c.crowd;
    }
}

TEST_F(DispatchTest, TheNearestPropOnTheGroundThatTheLeaderCouldStaffIsChosen) {
    CarryObject* far = world.AddProp({0, 0.5f, 4}, 1);  // joins the physics world first
    CarryObject* near = world.AddProp({2, 0.5f, 0}, 2);
    world.Frame(false);
    EXPECT_EQ(leader->FindTargetObject(), near);
    near->carriersRequired = 4;  // more than the leader owns: skipped for the farther one
    EXPECT_EQ(leader->FindTargetObject(), far);
    CarryObject* tie = world.AddProp({-4, 0.5f, 0}, 1);  // as far as `far`, but found later
    world.Frame(false);
    EXPECT_EQ(leader->FindTargetObject(), far);
    // With the first one out of the running the tied prop is chosen, so it was in reach before and
    // lost only by being found later.
    far->carriersRequired = 9;
    EXPECT_EQ(leader->FindTargetObject(), tie);
    CarryObject* outside = world.AddProp({0, 0.5f, -20}, 1);
    world.Frame(false);
    EXPECT_NE(leader->FindTargetObject(), outside);
}

TEST_F(DispatchTest, DistanceToACandidateIsMeasuredOnTheGround) {
    world.AddProp({0, 0.5f, 2}, 1);
    // On the ground it is 1 away against 2. In space it is sqrt(1 + 2.5 * 2.5), about 2.7, so a
    // distance with height would pick the other prop.
    CarryObject* raised = world.AddProp({1, 3.0f, 0}, 1);  // nearer on the ground, farther in space
    world.Frame(false);
    EXPECT_EQ(leader->FindTargetObject(), raised);
}

TEST_F(DispatchTest, NoGroundUnderTheLeaderMeansNoTarget) {
    world.AddProp({1, 0.5f, 0}, 1);
    world.Frame(false);
    leader->transform().SetPosition({1000, 0.5f, 0});  // off the ground
    EXPECT_EQ(leader->FindTargetObject(), nullptr);
}

TEST_F(DispatchTest, PropsBeingLiftedOrCarriedAreNoCandidatesButWalkInsAre) {
    CarryObject* prop = world.AddProp({2, 0.5f, 0}, 1);
    world.Frame(false);
    // Far enough out that it is still walking when the prop is checked; a claimed place counts as
    // filled before the carrier arrives.
    CrowdEntity* far = world.AddFreeMember({30, 0, 30});
    prop->AssignToObject(far);  // walking in from far away
    EXPECT_EQ(leader->FindTargetObject(), prop);
    leader->carryTarget = prop;
    const size_t carriers = prop->carriers.size();
    leader->AssignCarriersInstant();  // fully assigned: nobody is sent
    EXPECT_EQ(prop->carriers.size(), carriers);
    EXPECT_TRUE(leader->toRemove.empty());

    // The prop drops out as soon as the lift starts, and the frames below let it finish.
    prop->Lift();
    EXPECT_EQ(leader->FindTargetObject(), nullptr);
    world.Frames(60);
    ASSERT_TRUE(prop->beingCarried());
    EXPECT_EQ(leader->FindTargetObject(), nullptr);
}

TEST_F(DispatchTest, FreeMembersAreClaimedInPassingOnlyAfterTheStart) {
    CrowdEntity* free = world.AddFreeMember({1.5f, 0, 1.5f});
    CrowdEntity* held = world.AddFreeMember({-1.5f, 0, 1.5f});
    held->payWall = true;
    world.Frame(false);
    // Called for its side effect: the search also claims free members it passes, but not before
    // the first touch.
    leader->FindTargetObject();
    EXPECT_TRUE(leader->toAdd.empty());
    world.Touch();
    world.Frame(false);
    EXPECT_EQ(free->leader.Get(), leader);
    EXPECT_FALSE(held->leader);
    // The three starting members plus the free one; the member with payWall set stays unclaimed.
    EXPECT_EQ(leader->trueCount, 4.0f);
    EXPECT_EQ(world.PlaysOf("guyget"), 1u);
}

TEST_F(DispatchTest, ExactlyTheNeededCarriersAreSentNearestFirstInOneFrame) {
    CarryObject* prop = world.AddProp({6, 0.5f, 0}, 3);
    world.Frame(false);
    std::vector<CrowdEntity*> members;
    // The prop is at x = 6, so these are about 3, 1 and 5 away, and the order of dispatch is
    // members 1, 0, 2.
    const float xs[] = {3.0f, 5.0f, 1.0f};
    for (size_t i = 0; i < 3; ++i) {
        members.push_back(leader->myCrowd[i].Get());
        members[i]->transform().SetPosition({xs[i], 0.0f, 0.5f});
    }
    leader->RemoveFromCrowd(members[2], false);  // busy elsewhere: 3 owned, 2 at hand
    // Joins and removals are queued and take effect in a frame, so crowdCount is read only after
    // one has run.
    world.Frame(false);
    leader->carryTarget = prop;
    ASSERT_EQ(leader->crowdCount(), 2);
    EXPECT_FALSE(leader->canAssign());

    leader->AddToCrowd(members[2], false);  // back: now all three are at hand
    world.Frame(false);
    ASSERT_TRUE(leader->canAssign());
    // Placed again, because the followers may have moved during the frames in between.
    for (size_t i = 0; i < 3; ++i) {
        members[i]->transform().SetPosition({xs[i], 0.0f, 0.5f});
    }
    leader->AssignCarriersInstant();
    ASSERT_EQ(prop->carriers.size(), 3u);
    EXPECT_EQ(prop->carriers[0].Get(), members[1]);  // nearest to the prop takes point 0
    EXPECT_EQ(prop->carriers[1].Get(), members[0]);
    EXPECT_EQ(prop->carriers[2].Get(), members[2]);
    EXPECT_EQ(leader->toRemove.size(), 3u);
    // Carriers still count as the leader's own, so trueCount stays at 3 while crowdCount falls to
    // 0 in the next frame.
    EXPECT_EQ(leader->trueCount, 3.0f);
    world.Frame(false);
    EXPECT_EQ(leader->crowdCount(), 0);
}

TEST_F(DispatchTest, TheLeadersOwnStepsDispatchOnceItCanStaffTheTarget) {
    CarryObject* prop = world.AddProp({2.5f, 0.5f, 0}, 3);
    world.Touch();
    world.Frame(false);  // search in the step, dispatch in the late step
    EXPECT_EQ(prop->carriers.size(), 3u);
    EXPECT_EQ(leader->crowdCount(), 0);
    EXPECT_EQ(leader->trueCount, 3.0f);
    // Time for the carriers to walk in and lift; only then is the prop carried.
    world.Frames(120);
    EXPECT_TRUE(prop->beingCarried());
    EXPECT_EQ(prop->owner.Get(), leader);
}

TEST_F(DispatchTest, ClosestCarriedObjectFirstOnTiesNoneWhenAllExcluded) {
    CarryObject* a = world.AddProp({3, 0.5f, 0}, 1);
    CarryObject* b = world.AddProp({-3, 0.5f, 0}, 1);
    leader->carriedObjects = {a, b};
    // Both props are 3 away, so the earlier entry in carriedObjects wins; the second argument
    // lists those to pass over.
    EXPECT_EQ(leader->FindClosestCarryObject({0, 0.5f, 0}, {}), a);
    EXPECT_EQ(leader->FindClosestCarryObject({0, 0.5f, 0}, {a}), b);
    EXPECT_EQ(leader->FindClosestCarryObject({0, 0.5f, 0}, {a, b}), nullptr);
    leader->carriedObjects.clear();
    EXPECT_EQ(leader->FindClosestCarryObject({0, 0.5f, 0}, {}), nullptr);
}

TEST_F(DispatchTest, TheHandOverGivesEachPropItsOwnSpeedAndEmptiesTheLoad) {
    world.manager->moveToHoleSpeed = {4.0f, 12.0f};
    std::vector<CarryObject*> props;
    for (int i = 0; i < 4; ++i) {
        props.push_back(world.AddProp({static_cast<float>(i) * 3.0f, 0.5f, 5}, 1));
        leader->carriedObjects.emplace_back(props.back());
    }
    const Vec3 pit{0, 0, 40};
    leader->ThrowObjects(pit);
    EXPECT_TRUE(leader->carriedObjects.empty());
    // The range of 8 is divided by the number of props: 8 / 4 = 2, so prop i gets 4 + 2 * i and
    // the upper speed of 12 is not reached.
    const float speeds[] = {4.0f, 6.0f, 8.0f, 10.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(props[i]->movingToHole());
        EXPECT_EQ(props[i]->holeTarget, pit);
        EXPECT_FLOAT_EQ(props[i]->moveToHoleSpeed, speeds[i]);
    }
}

}  // namespace
}  // namespace lr
