// The crowd member: claiming, run and idle with their carrying variants, and the body poses.
#include <gtest/gtest.h>

#include "crowd/crowd_test_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

// Tests one crowd member through direct calls and reads the results from leader counts, queues and
// the animation controller. A claim has two stages: ClaimGuy raises trueCount and fills toAdd at
// once, while the leader link appears only when a world frame applies the queue. The member must
// be declared after the world that creates it.
class EntityTest : public ::testing::Test {
protected:
    CrowdTestWorld world;
    CrowdEntity* member = world.AddFreeMember({3, 0, 0});
    AnimationController& anim() { return *member->animCtrl; }
};

TEST_F(EntityTest, ClaimingAMemberWithALeaderDoesNothing) {
    CrowdLeader* a = world.AddLeader({0, 0.5f, 0}, 0, true);
    CrowdLeader* b = world.AddLeader({9, 0.5f, 0}, 0, false);
    member->ClaimGuy(a);
    EXPECT_EQ(a->trueCount, 1.0f);
    EXPECT_FALSE(member->leader);  // set only when the join is applied
    world.Frame(false);
    ASSERT_EQ(member->leader.Get(), a);
    // The member now has an owner, so this claim is refused outright and b gets neither a count
    // nor a queue entry.
    member->ClaimGuy(b);
    EXPECT_EQ(b->trueCount, 0.0f);
    EXPECT_TRUE(b->toAdd.empty());
}

TEST_F(EntityTest, ClaimingAMemberAlreadyQueuedForThatLeaderCountsItOnce) {
    CrowdLeader* a = world.AddLeader({0, 0.5f, 0}, 0, true);
    CrowdLeader* b = world.AddLeader({9, 0.5f, 0}, 0, false);
    member->ClaimGuy(a);
    member->ClaimGuy(a);  // met again in passing before a's late step
    EXPECT_EQ(a->trueCount, 1.0f);
    EXPECT_EQ(a->toAdd.size(), 1u);
    member->ClaimGuy(b);  // another leader may still ask; the first late step decides
    EXPECT_EQ(b->trueCount, 1.0f);
    // Both late steps run in this frame: a takes the member, then b finds it owned and gives back
    // its count, falling from 1 to 0.
    world.Frame(false);
    EXPECT_EQ(member->leader.Get(), a);
    EXPECT_EQ(a->trueCount, 1.0f);
    EXPECT_EQ(b->trueCount, 0.0f);
}

TEST_F(EntityTest, StartingToRunDrawsOneSpeedAndRepeatsDoNothing) {
    // Drawing from a copy predicts the speed without advancing the world's own generator. With
    // limits 0.8 and 1.2, a value of 0.5 would give speed 1.0.
    Random expected = world.context.random();
    const float v = expected.Value();
    member->ToggleRun(true);
    const uint64_t requests = anim().requestCount();
    EXPECT_FLOAT_EQ(anim().speed(), 0.8f + 0.4f * v);
    member->ToggleRun(true);
    EXPECT_EQ(world.context.random().State(), expected.State());  // no second draw
    EXPECT_EQ(anim().requestCount(), requests);
    member->ToggleRun(false);
    member->ToggleRun(false);
    EXPECT_EQ(anim().requestCount(), requests + 1);
    EXPECT_FLOAT_EQ(anim().speed(), 0.8f + 0.4f * v);  // idle keeps the speed
}

TEST_F(EntityTest, RunAndIdleUseTheCarryingVariantsWhileCarrying) {
    const struct {
        bool carrying;
        AnimationRequest runRequest;
        const char* run;
        const char* idle;
    } cases[] = {{false, AnimationRequest::Trigger, "Jog", "Idle"},
                 {true, AnimationRequest::Play, "CarryJog", "CarryIdle"}};
    for (const auto& c : cases) {
        member->carrying = c.carrying;
        member->ToggleRun(true);
        ASSERT_NE(anim().lastRequest(), nullptr);
        EXPECT_EQ(anim().lastRequest()->request, c.runRequest);
        EXPECT_EQ(anim().lastRequest()->name, c.run);
        // Going idle also clears running, so the next row's ToggleRun(true) is a real change and
        // not an ignored repeat.
        member->ToggleRun(false);
        EXPECT_EQ(anim().lastRequest()->name, c.idle);
    }
}

TEST_F(EntityTest, ToggleCarryPlaysARunningPoseAndLeavesRunningAlone) {
    member->ToggleCarry(true);
    EXPECT_TRUE(member->carrying);
    EXPECT_EQ(anim().currentState(), "CarryJog");
    EXPECT_FALSE(member->running);
    member->ToggleCarry(false);
    EXPECT_EQ(anim().currentState(), "Jog");
}

TEST_F(EntityTest, PosesChainNormalSquashedStretchedNormal) {
    // t is held to 0..1, so -1 gives a pose's start and 3 its end. Each end is the next pose's
    // start: squash runs from (1, 1, 1) to (2, 0.5, 2), with its midpoint at (1.5, 0.75, 1.5).
    const struct {
        float t;
        Vec3 squash;
        Vec3 stretch;
        Vec3 recover;
    } cases[] = {
        {0.5f, {1.5f, 0.75f, 1.5f}, {1.25f, 1.25f, 1.25f}, {0.75f, 1.5f, 0.75f}},
        {-1.0f, {1, 1, 1}, {2.0f, 0.5f, 2.0f}, {0.5f, 2.0f, 0.5f}},
        {3.0f, {2.0f, 0.5f, 2.0f}, {0.5f, 2.0f, 0.5f}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(member->SquashScale(c.t), c.squash) << c.t;
        EXPECT_EQ(member->StretchScale(c.t), c.stretch) << c.t;
        EXPECT_EQ(member->RecoverScale(c.t), c.recover) << c.t;
    }
}

}  // namespace
}  // namespace lr
