// The autopilot in small scenes: it never heads for a place it cannot reach, never shakes in
// place, and buys a dome only when the dome can still pay for itself.
#include <gtest/gtest.h>

#include "app/balance/match_recorder.hpp"
#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "carry/test_level.hpp"

namespace lr::app {
namespace {

class AutopilotScene : public ::testing::Test {
protected:
    // Ground (20 m across unless given), the manager, the human leader with `crowd` members.
    void Begin(const Vec3& leaderAt, int crowd, const Vec2& ground = {20, 20}) {
        level.Begin();
        level.Ground({0, 0, 0}, ground);
        level.Manager();
        human = level.HumanLeader(leaderAt, crowd);
    }
    void End() {
        level.End();
        ASSERT_TRUE(level.Bake());
        level.AddPlayer(human, 0);
    }

    // One frame played by the autopilot, watched for standing still.
    void Step() {
        Context& context = level.context;
        FeedInput(context, driver.Decide(context, context.time().frameCount + 1));
        Vec3 goal;
        std::vector<Vec3> path;
        Vec3 onMesh;
        if (driver.Plan(context, goal, path) &&
            !NavWorld::Of(context).SamplePosition(goal, 0.05f, kNavWalkableMask, onMesh)) {
            ++goalsOffTheMesh;
        }
        context.RunFrame();
        if (LootrunManager::levelInProgress(context)) {
            const auto now = static_cast<float>(context.time().time);
            if (!watching_) {
                still_.Start(human->transform().position(), now);
                watching_ = true;
            }
            still_.Track(human->transform().position(), now);
        }
    }
    template <typename Pred>
    bool PlayUntil(float seconds, Pred pred) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            if (pred()) {
                return true;
            }
            Step();
        }
        return pred();
    }
    float longestStill() const { return still_.longest(); }

    test::TestLevel level;
    CrowdLeader* human = nullptr;
    AutopilotDriver driver{7};
    int goalsOffTheMesh = 0;  // frames in which the bot's goal was not a point of the mesh

private:
    StillTimer still_{MatchRecorder::kStillRadius};
    bool watching_ = false;
};

// Where the near prop is: off the navigation mesh, or on ground of its own with no way onto it.
// Either way it is closer than the reachable one; the old bot went for it and shook at the
// mesh's edge.
class UnreachableProp : public AutopilotScene, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreachableProp, IsNeverTheGoal) {
    Begin({7, 0, 0}, 2);
    if (GetParam()) {
        level.Ground({16, 0, 0}, {6, 6});
    }
    CarryObject* near = level.Prop({16, 0, 0}, 2, 10.0f);
    CarryObject* reachable = level.Prop({-4, 0, 0}, 2, 10.0f);
    End();
    ASSERT_TRUE(PlayUntil(8.0f, [&] { return !reachable->carriers.empty(); }));
    EXPECT_TRUE(near->carriers.empty());
    EXPECT_EQ(goalsOffTheMesh, 0);
    EXPECT_LT(longestStill(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Autopilot, UnreachableProp, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "OnGroundItCannotReach" : "OffTheMesh";
                         });

TEST_F(AutopilotScene, WalksToThePointBesideAPropNotIntoIt) {
    Begin({-6, 0, 0}, 2);
    CarryObject* prop = level.Prop({5, 0, 0}, 2, 10.0f, 2.0f);
    End();
    // Its goal is a mesh point outside the prop's carved box.
    ASSERT_TRUE(PlayUntil(1.0f, [&] {
        Vec3 goal;
        std::vector<Vec3> path;
        return driver.Plan(level.context, goal, path);
    }));
    Vec3 goal;
    std::vector<Vec3> path;
    ASSERT_TRUE(driver.Plan(level.context, goal, path));
    EXPECT_GT(HorizontalDistance(goal, prop->transform().position()), 1.0f);
    ASSERT_TRUE(PlayUntil(6.0f, [&] { return !prop->carriers.empty(); }));
    EXPECT_EQ(goalsOffTheMesh, 0);
    EXPECT_LT(longestStill(), 1.0f);
}

TEST_F(AutopilotScene, WalksRoundADomeThatWouldNotPayBack) {
    // A dome in the way, affordable, but with 20 s on the clock its figures cannot earn it back.
    Begin({-8, 0, 0}, 2, {30, 12});
    level.Pool();
    PurchaseZone* dome = level.Dome({0, 0, 0}, Upgrade::Guys);
    CarryObject* prop = level.Prop({8, 0, 0}, 2, 10.0f);
    level.manager->levelTime = 20.0f;
    End();
    level.SetCash(0, 100.0f);
    ASSERT_TRUE(PlayUntil(8.0f, [&] { return !prop->carriers.empty(); }));
    EXPECT_TRUE(dome->active);
    EXPECT_FLOAT_EQ(LootrunManager::playerCashToAdd(level.context), 0.0f);
    EXPECT_FLOAT_EQ(level.Cash(0), 100.0f);
}

TEST_F(AutopilotScene, BuysADomeThatPaysBack) {
    // The same dome with two minutes on the clock is worth its price.
    Begin({-8, 0, 0}, 2, {30, 12});
    level.Pool();
    PurchaseZone* dome = level.Dome({0, 0, 0}, Upgrade::Guys);
    level.Prop({8, 0, 0}, 4, 40.0f);
    End();
    level.SetCash(0, 100.0f);
    ASSERT_TRUE(PlayUntil(8.0f, [&] { return !dome->active; }));
    // The human's spending is pending until it is banked.
    EXPECT_FLOAT_EQ(LootrunManager::playerCashToAdd(level.context), -dome->MyPrice());
}

TEST(DomePaysBack, WhatTheFiguresEarnBeforeTheEndAgainstThePrice) {
    struct Case {
        const char* what;
        DomeDeal deal;
        bool buys;
    };
    const Case cases[] = {
        {"a minute left", {60.0f, 4, 25.0f, 60.0f, 12.0f}, true},
        {"exactly earns its price", {100.0f, 4, 25.0f, 24.0f, 12.0f}, true},
        {"a little short", {101.0f, 4, 25.0f, 24.0f, 12.0f}, false},
        {"no trip finished before the end", {10.0f, 4, 25.0f, 12.0f, 12.0f}, false},
        {"nothing left to carry", {10.0f, 4, 0.0f, 60.0f, 12.0f}, false},
        {"an empty dome", {10.0f, 0, 25.0f, 60.0f, 12.0f}, false},
        {"the clock has run out", {10.0f, 4, 25.0f, -3.0f, 12.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DomePaysBack(c.deal), c.buys) << c.what;
    }
}

}  // namespace
}  // namespace lr::app
