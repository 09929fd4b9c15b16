// Computer leaders on the navigation mesh: when they pick destinations, and which.
#include <gtest/gtest.h>

#include "carry/test_level.hpp"

namespace lr {
namespace {

class AILeaderTest : public ::testing::Test {
protected:
    // A computer leader with a small crowd on a baked ground slab; props per test.
    void Build(bool bake, const std::vector<Vec3>& propsAt = {}) {
        level.Begin();
        level.Ground();
        level.Manager();
        ai = level.ComputerLeader({0, 0, 0}, 2);
        for (const Vec3& p : propsAt) {
            props.push_back(level.Prop(p, 2, 10.0f));
        }
        level.End();
        if (bake) {
            ASSERT_TRUE(level.Bake());
        }
        level.AddPlayer(ai, 1);
    }
    NavMeshAgent* agent() const { return ai->navAgent.Get(); }

    test::TestLevel level;
    AILeader* ai = nullptr;
    std::vector<CarryObject*> props;
};

TEST_F(AILeaderTest, WaitsUntilTheLevelStartsAndStopsAtItsEnd) {
    Build(true);
    level.context.RunFrames(10);
    EXPECT_FALSE(ai->search);
    EXPECT_FALSE(agent()->enabled);
    EXPECT_TRUE(ApproxEqual(ai->transform().position(), {0, 0, 0}));

    level.StartLevel();
    EXPECT_TRUE(ai->search);
    EXPECT_TRUE(ai->canMove);
    EXPECT_TRUE(agent()->enabled);
    level.RunSeconds(1.0f);
    EXPECT_GT(HorizontalDistance(ai->transform().position(), {0, 0, 0}), 0.1f);

    LootrunManager::gameEnd(level.context).Invoke();
    EXPECT_FALSE(ai->search);
    EXPECT_FALSE(ai->canMove);
    EXPECT_FALSE(agent()->enabled);
    const Vec3 before = ai->targetPos;
    ai->FindNavMeshTarget();  // does nothing once the level is over
    EXPECT_EQ(ai->targetPos, before);
    const Vec3 stopped = ai->transform().position();
    level.RunSeconds(0.5f);
    EXPECT_TRUE(ApproxEqual(ai->transform().position(), stopped));
}

TEST_F(AILeaderTest, DestinationIsTheMeshPointNearestTheTarget) {
    Build(true, {{6, 0, 4}});
    level.StartLevel();
    level.context.RunFrame();  // the prop carves its hole
    ai->ignorePit = true;
    ai->FindNavMeshTarget();
    ASSERT_EQ(ai->targetObject.Get(), &props[0]->gameObject());
    Vec3 expected;
    const Vec3 t = props[0]->transform().position();
    ASSERT_TRUE(NavWorld::Of(level.context)
                    .SamplePosition({t.x, ai->transform().position().y, t.z}, ai->sightRadius_AI,
                                    kNavWalkableMask, expected));
    EXPECT_TRUE(ApproxEqual(ai->targetPos, expected));
    EXPECT_TRUE(ApproxEqual(agent()->destination(), expected));
    // The standing prop is carved out, so the point lies at its edge, not under it.
    EXPECT_GT(HorizontalDistance(expected, t), 0.4f);
    EXPECT_LT(HorizontalDistance(expected, t), 2.0f);
}

TEST_F(AILeaderTest, WandersWithinSightWhenNothingIsOfInterest) {
    Build(true);
    level.StartLevel();
    for (int i = 0; i < 20; ++i) {
        ai->FindNavMeshTarget();
        EXPECT_FALSE(ai->targetObject);
        EXPECT_LE(HorizontalDistance(ai->targetPos, ai->transform().position()), 2 * ai->sightRadius_AI);
        EXPECT_TRUE(ApproxEqual(agent()->destination(), ai->targetPos));
    }
    EXPECT_EQ(level.context.log().Lines().size(), 0u);
}

TEST_F(AILeaderTest, NoMeshInReachLogsAndKeepsTheOldDestination) {
    struct Case {
        bool withProp;
        const char* line;
    };
    for (const Case& c : {Case{false, AILeader::kNoRandomTarget}, Case{true, AILeader::kNoObjectTarget}}) {
        test::TestLevel fresh;
        fresh.Begin();
        fresh.Ground();
        fresh.Manager();
        AILeader* leader = fresh.ComputerLeader({0, 0, 0}, 2);
        if (c.withProp) {
            fresh.Prop({4, 0, 0}, 1, 5.0f);
        }
        fresh.End();  // no bake: no mesh anywhere
        fresh.AddPlayer(leader, 1);
        fresh.context.RunFrame();
        leader->targetPos = {1, 2, 3};
        leader->search = true;
        leader->ignorePit = true;
        fresh.context.log().Clear();
        leader->FindNavMeshTarget();
        EXPECT_EQ(fresh.context.log().Count(c.line), 1u) << c.line;
        EXPECT_EQ(fresh.context.log().Lines().size(), 1u) << c.line;
        EXPECT_EQ(leader->targetPos, (Vec3{1, 2, 3})) << c.line;
    }
}

TEST_F(AILeaderTest, ReTargetsOnArrival) {
    Build(true);
    level.StartLevel();
    int arrivals = 0;
    for (int frame = 0; frame < 60 * 20 && arrivals < 3; ++frame) {
        const Vec3 goal = agent()->destination();
        level.context.RunFrame();
        if (ApproxEqual(agent()->destination(), goal)) {
            continue;
        }
        // A new destination while walking: it came on arrival, the frame the old one was reached.
        const float left = HorizontalDistance(ai->transform().position(), goal);
        if (left <= ai->targetReachThreshold + 0.05f) {
            ++arrivals;
        }
    }
    EXPECT_GE(arrivals, 1);
}

TEST_F(AILeaderTest, ReTargetsEveryFrameWhileStuck) {
    Build(true);
    level.StartLevel();
    agent()->enabled = false;  // held in place: it cannot move
    level.context.RunFrame();
    for (int i = 0; i < 5; ++i) {
        const Vec3 before = ai->targetPos;
        level.context.RunFrame();
        EXPECT_FALSE(ai->IsMoving());
        EXPECT_FALSE(ApproxEqual(ai->targetPos, before)) << i;  // a fresh random destination
    }
}

TEST_F(AILeaderTest, PitIgnoreWindowIsNotExtendedByALaterThrow) {
    Build(true);
    level.StartLevel();
    const double start = level.context.time().time;
    const auto at = [&](double s) {
        level.RunUntil(60.0f, [&] { return level.context.time().time - start >= s; });
    };
    ai->ThrowObjects({0, 0, 10});
    EXPECT_TRUE(ai->ignorePit);
    at(3.0);
    ai->ThrowObjects({0, 0, 10});
    at(4.9);
    EXPECT_TRUE(ai->ignorePit);
    at(5.1);
    EXPECT_FALSE(ai->ignorePit);  // 5 s after the first throw, though the second was 2.1 s ago
    ai->ignorePit = true;         // so the second throw's call is seen to clear it at 8 s
    at(7.9);
    EXPECT_TRUE(ai->ignorePit);
    at(8.1);
    EXPECT_FALSE(ai->ignorePit);
}

TEST_F(AILeaderTest, MembersIdleOnlyWhileTheLeaderStandsStill) {
    Build(true);
    level.StartLevel();
    // Walking: the leader and its members run.
    ASSERT_TRUE(level.RunUntil(5.0f, [&] { return ai->running; }));
    level.context.RunFrame();
    ASSERT_EQ(ai->crowdCount(), 2);
    for (const Ref<CrowdEntity>& m : ai->myCrowd) {
        EXPECT_TRUE(m->running);
    }
    // Held still, with a finger on the screen: once the members reach their points all idle.
    agent()->enabled = false;
    const auto holdFinger = [&] {
        Input::Of(level.context).SetPointer(true, false, {10, 10});
        return false;
    };
    level.RunUntil(3.0f, holdFinger);
    EXPECT_FALSE(ai->running);
    for (size_t i = 0; i < ai->myCrowd.size(); ++i) {
        const CrowdEntity* m = ai->myCrowd[i].Get();
        const float dist =
            HorizontalDistance(m->transform().position(), ai->entityPoints[i]->transform().position());
        EXPECT_LE(dist, ai->minDistance);
        EXPECT_FALSE(m->running) << i;
    }
}

}  // namespace
}  // namespace lr
