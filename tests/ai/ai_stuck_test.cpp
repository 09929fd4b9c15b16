// Computer leaders that stop getting closer to what they head for: creeping, standing before a
// place they cannot reach, blocked in a passage by another leader. Each gives the place up and
// moves on.
#include <gtest/gtest.h>

#include "carry/test_level.hpp"
#include "support/match_trace.hpp"

namespace lr {
namespace {

// A leader's longest stretch within 0.5 m of one spot, while it is watched.
class StillWatch {
public:
    void Track(const Vec3& at, double now) {
        if (!started_ || HorizontalDistance(at, anchor_) >= 0.5f) {
            anchor_ = at;
            since_ = now;
            started_ = true;
        }
        longest_ = std::max(longest_, now - since_);
    }
    double longest() const { return longest_; }

private:
    bool started_ = false;
    Vec3 anchor_;
    double since_ = 0.0;
    double longest_ = 0.0;
};

// A static block that the navigation bake leaves out of the ground.
void Wall(test::TestLevel& level, const Vec3& centre, const Vec3& size) {
    GameObject* wall = level.scene().CreateObject("Wall");
    wall->isStatic = true;
    wall->transform().SetPosition(centre);
    wall->AddComponent<BoxCollider>()->size = size;
}

TEST(StuckComputerLeader, CreepingTowardsAPropGivesItUp) {
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    AILeader* ai = level.ComputerLeader({0, 0, 0}, 2);
    GameObject& near = level.Prop({5, 0, 0}, 2, 10.0f)->gameObject();
    GameObject& other = level.Prop({-7, 0, 0}, 2, 10.0f)->gameObject();
    level.End();
    ASSERT_TRUE(level.Bake());
    level.AddPlayer(ai, 1);
    ai->moveSpeed = 0.25f;  // it moves, so standing still never makes it choose again
    ai->ignorePit = true;
    level.StartLevel();
    ASSERT_EQ(ai->targetObject.Get(), &near);

    const double start = level.context.time().time;
    const Vec3 from = ai->transform().position();
    ASSERT_TRUE(level.RunUntil(3.0f, [&] { return ai->targetObject.Get() != &near; }));
    const double gaveUpAfter = level.context.time().time - start;
    EXPECT_GT(gaveUpAfter, 1.4);
    EXPECT_LT(gaveUpAfter, 2.0);
    EXPECT_GT(HorizontalDistance(ai->transform().position(), from), 0.2f);  // it did creep
    EXPECT_TRUE(ai->HasGivenUp(&near));
    EXPECT_EQ(ai->targetObject.Get(), &other);
    // The place is left alone for a while, then it may be chosen again.
    level.RunSeconds(AILeader::kGivenUpSeconds);
    ai->FindNavMeshTarget();
    EXPECT_FALSE(ai->HasGivenUp(&near));
}

TEST(StuckComputerLeader, StandingBeforeAPropOutOfReachChoosesAnother) {
    // The nearer prop stands on ground of its own: the leader's path ends at the gap, where it
    // stands and, choosing again every frame, keeps choosing the same prop.
    test::TestLevel level;
    level.Begin();
    level.Ground({0, 0, 0}, {10, 10});
    level.Ground({7.5f, 0, 0}, {3, 3});
    level.Manager();
    AILeader* ai = level.ComputerLeader({2, 0, 0}, 2);
    GameObject& island = level.Prop({7.5f, 0, 0}, 2, 10.0f)->gameObject();
    CarryObject* reachable = level.Prop({-4, 0, 0}, 2, 10.0f);
    level.End();
    ASSERT_TRUE(level.Bake());
    level.AddPlayer(ai, 1);
    ai->ignorePit = true;
    level.StartLevel();
    ASSERT_EQ(ai->targetObject.Get(), &island);
    ASSERT_TRUE(level.RunUntil(8.0f, [&] { return !reachable->carriers.empty(); }));
    EXPECT_TRUE(ai->HasGivenUp(&island));
}

// Two halves of the ground joined by one passage, too narrow for two leaders.
struct Passage {
    test::TestLevel level;
    std::vector<AILeader*> leaders;

    void Build() {
        level.Begin();
        level.Ground({0, 0, 0}, {40, 30});
        Wall(level, {-10.2f, 1, 0}, {18.8f, 2, 6});
        Wall(level, {10.2f, 1, 0}, {18.8f, 2, 6});
        level.Manager();
    }
    void Start() {
        level.End();
        ASSERT_TRUE(level.Bake());
        for (size_t i = 0; i < leaders.size(); ++i) {
            level.AddPlayer(leaders[i], static_cast<int>(i) + 1);
        }
        for (AILeader* ai : leaders) {
            ai->ignorePit = true;
        }
        level.StartLevel();
    }
};

TEST(StuckComputerLeader, TwoLeadersMeetingInAPassageMoveOn) {
    // Each sees its prop across the wall, and the only way there is the passage, from opposite
    // ends. (The south leader's two members cannot lift the north-bound one's prop.)
    Passage scene;
    scene.Build();
    AILeader* south = scene.level.ComputerLeader({-5, 0, -5}, 2);
    AILeader* north = scene.level.ComputerLeader({3, 0, 4}, 3);
    scene.leaders = {south, north};
    GameObject& northProp = scene.level.Prop({-8, 0, 5}, 2, 10.0f)->gameObject();
    GameObject& southProp = scene.level.Prop({4, 0, -5}, 3, 10.0f)->gameObject();
    scene.Start();
    ASSERT_EQ(south->targetObject.Get(), &northProp);
    ASSERT_EQ(north->targetObject.Get(), &southProp);

    StillWatch southStill;
    StillWatch northStill;
    bool gaveUp = false;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        scene.level.context.RunFrame();
        const double now = scene.level.context.time().time;
        southStill.Track(south->transform().position(), now);
        northStill.Track(north->transform().position(), now);
        gaveUp = gaveUp || south->HasGivenUp(&northProp) || north->HasGivenUp(&southProp);
    }
    EXPECT_TRUE(gaveUp);
    EXPECT_LT(southStill.longest(), 3.0);
    EXPECT_LT(northStill.longest(), 3.0);
}

TEST(StuckComputerLeader, ACarrierBlockedByAnotherLeaderTakesAnotherPit) {
    // The nearest pit lies through the passage, where another leader stands; the other pit is
    // open.
    Passage scene;
    scene.Build();
    AILeader* carrier = scene.level.ComputerLeader({-2, 0, -5}, 2);
    scene.leaders = {carrier};
    scene.level.Prop({-2, 0, -7}, 2, 10.0f);
    const test::Pit through = scene.level.MakePit({0, 0, 8});
    const test::Pit open = scene.level.MakePit({-19, 0, -14});
    AILeader* blocker = scene.level.ComputerLeader({0, 0, 0}, 0);  // in the passage, never started
    scene.Start();
    blocker->navAgent->enabled = true;
    carrier->ignorePit = false;

    ASSERT_TRUE(scene.level.RunUntil(10.0f, [&] { return !carrier->carriedObjects.empty(); }));
    ASSERT_TRUE(scene.level.RunUntil(
        5.0f, [&] { return carrier->targetObject.Get() == &through.anchor->gameObject(); }));
    MatchTrace& trace = MatchTrace::Of(scene.level.context);
    ASSERT_TRUE(scene.level.RunUntil(30.0f, [&] { return trace.Tally(1).pitTrips > 0; }));
    EXPECT_TRUE(carrier->HasGivenUp(&through.anchor->gameObject()));
    EXPECT_LT(carrier->transform().position().z, 0.0f);  // it never got past the blocker
    EXPECT_LT(HorizontalDistance(carrier->transform().position(), open.anchor->position()), 8.0f);
}

}  // namespace
}  // namespace lr
