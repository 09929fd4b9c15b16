// Throw zones, the throw sequence and the cash-out of props.
#include <gtest/gtest.h>

#include "carry/test_level.hpp"

namespace lr {
namespace {

// A pit at (0, 0, 10), a human and a computer leader, and props built per test.
class PitDeliveryTest : public ::testing::Test {
protected:
    // Scene objects are made between Begin and End, players are added after End, and the level
    // starts last. Both leaders have no followers, so no prop gets lifted on its own and the tests
    // set prop states by hand.
    void SetUp() override {
        level.Begin();
        level.Ground();
        level.Manager();
        level.Sounds();
        level.Pool();
        pit = level.MakePit({0, 0, 10});
        human = level.HumanLeader({-20, 0, -20}, 0);
        ai = level.ComputerLeader({20, 0, -20}, 0);
        // Prop i takes i + 1 carriers, so the registered props span 1 to 4. The burst-size check
        // relies on that range and on index 2 needing three.
        for (int i = 0; i < 4; ++i) {
            props.push_back(level.Prop({-10.0f + 2.0f * static_cast<float>(i), 0, -10}, 1 + i, 10.0f + i));
        }
        level.End();
        level.AddPlayer(human, 0);
        level.AddPlayer(ai, 1);
        level.StartLevel();
        level.context.RunFrame();
    }

    // A prop as its lift leaves it: owned, carried, a trigger at carrying height.
    void MakeCarried(CarryObject* prop, CrowdLeader* owner) {
        // Neither the owner's carriedObjects nor the prop's carriers are filled here, so a test of
        // the hand-over has to add the prop to the leader's list itself.
        prop->owner = owner;
        prop->state = PropState::Carried;
        prop->coll->SetTrigger(true);
        prop->rb->isKinematic = false;
        const Vec3 p = prop->transform().position();
        prop->rb->MovePosition({p.x, prop->originalY + LootrunManager::CarryHeight(level.context), p.z});
    }

    test::TestLevel level;
    test::Pit pit;
    CrowdLeader* human = nullptr;
    AILeader* ai = nullptr;
    std::vector<CarryObject*> props;
};

TEST_F(PitDeliveryTest, LeaderInTheZoneHandsOverEveryPropWithRisingSpeeds) {
    for (CarryObject* p : props) {
        MakeCarried(p, human);
        human->carriedObjects.emplace_back(p);
    }
    // Entered is called directly, so the leader needs no walk to the pit; the hand-over itself
    // happens in the frame that follows.
    pit.zone->Entered(human->gameObject());
    level.context.RunFrame();
    EXPECT_TRUE(human->carriedObjects.empty());
    // The range is divided by the number of props, not by one less: the step is (12 - 4) / 4 = 2,
    // so the last prop gets 10 and the upper end 12 is not reached. Speeds rise in the order of
    // carriedObjects.
    const float expected[] = {4.0f, 6.0f, 8.0f, 10.0f};  // MoveToHoleSpeed (4, 12), 4 props
    for (size_t i = 0; i < props.size(); ++i) {
        EXPECT_TRUE(props[i]->movingToHole()) << i;
        EXPECT_FLOAT_EQ(props[i]->moveToHoleSpeed, expected[i]) << i;
        EXPECT_TRUE(ApproxEqual(props[i]->holeTarget, pit.anchor->position())) << i;
    }
    // They travel level, at carrying height, towards the pit centre.
    const Vec3 before = props[0]->transform().position();
    level.context.RunFrames(10);
    const Vec3 after = props[0]->transform().position();
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_LT(HorizontalDistance(after, pit.anchor->position()),
              HorizontalDistance(before, pit.anchor->position()));
}

TEST_F(PitDeliveryTest, OnlyTravellingPropsInTheZoneAreThrown) {
    CarryObject* carried = props[0];
    CarryObject* travelling = props[1];
    MakeCarried(carried, human);
    MakeCarried(travelling, human);
    // LocateHole sends this prop travelling while the other stays carried, and that state decides
    // which one the zone throws.
    travelling->LocateHole(pit.anchor->position(), 4.0f);
    // Both are inside the zone; the leader carrying the first stays outside it.
    pit.zone->Entered(carried->gameObject());
    pit.zone->Entered(travelling->gameObject());
    // A repeated entry must not list the prop twice, or a single Left would leave a stale entry
    // behind.
    pit.zone->Entered(carried->gameObject());
    EXPECT_EQ(pit.zone->objectsInRange.size(), 2u);
    level.context.RunFrame();
    EXPECT_FALSE(carried->throwingObject());
    EXPECT_TRUE(travelling->throwingObject());
    EXPECT_FALSE(travelling->movingToHole());
    pit.zone->Left(travelling->gameObject());
    EXPECT_EQ(pit.zone->objectsInRange.size(), 1u);
}

TEST_F(PitDeliveryTest, ThrowPhasesSetHeightAndScale) {
    CarryObject* prop = props[0];
    MakeCarried(prop, ai);
    const float y0 = prop->originalY;
    const float carry = LootrunManager::CarryHeight(level.context);
    const float lift = LootrunManager::ThrowHeight(level.context);
    struct Case {
        bool squash;
        float t;
        float height;
        Vec3 scale;
    };
    // Squash lowers the prop to its original height while it widens and flattens; stretch undoes
    // the shape while rising to the throw height. Half a squash gives 1 + 0.25 / 2 = 1.125 wide
    // and 1 - 0.25 / 2 = 0.875 high. The last squash row equals the first stretch row, so the prop
    // does not jump between the phases.
    const Case cases[] = {
        {true, 0.0f, y0 + carry, {1, 1, 1}},
        {true, 0.5f, y0 + carry / 2, {1.125f, 0.875f, 1.125f}},
        {true, 1.0f, y0, {1.25f, 0.75f, 1.25f}},
        {false, 0.0f, y0, {1.25f, 0.75f, 1.25f}},
        {false, 0.5f, y0 + lift / 2, {1.125f, 0.875f, 1.125f}},
        {false, 1.0f, y0 + lift, {1, 1, 1}},
        {false, 3.0f, y0 + lift, {1, 1, 1}},  // progress is limited to the end
    };
    for (const Case& c : cases) {
        if (c.squash) {
            prop->SquashUpdate(c.t);
        } else {
            prop->StretchUpdate(c.t);
        }
        EXPECT_NEAR(prop->transform().position().y, c.height, 1e-5f) << c.squash << " " << c.t;
        EXPECT_TRUE(ApproxEqual(prop->transform().localScale(), c.scale)) << c.squash << " " << c.t;
    }
}

TEST_F(PitDeliveryTest, LaunchImpulseAndFreeFlight) {
    CarryObject* prop = props[0];
    MakeCarried(prop, ai);
    const Vec3 p = prop->transform().position();
    prop->holeTarget = {p.x, p.y, p.z + 10.0f};  // level with the prop, straight ahead along +z
    // This call is the launch itself: it changes the layer, turns gravity on and makes the
    // collider solid again.
    prop->StretchComplete();
    EXPECT_EQ(prop->gameObject().layer(), test::kThrownLayer);
    EXPECT_FALSE(prop->rb->isKinematic);
    EXPECT_TRUE(prop->rb->useGravity);
    EXPECT_FALSE(prop->coll->isTrigger());

    const float dt = level.context.time().fixedStep;
    // Stepping the physics alone, without a frame, lets exactly one step of gravity act before the
    // check.
    PhysicsWorld::Of(level.context).Step(dt);
    // Momentum after one step: the impulse (0, 2F, F) plus one step of gravity.
    const float m = prop->rb->mass;
    // Starting from rest, mass times velocity gives the impulse back: F towards the hole and twice
    // that upwards. With a mass of 1 and a step of 0.02 s, gravity would take about 0.196 off the
    // upward part, well above the 0.05 tolerance.
    const Vec3 momentum = prop->rb->velocity() * m;
    const float f = prop->throwForce;
    EXPECT_NEAR(momentum.x, 0.0f, 1e-3f);
    EXPECT_NEAR(momentum.y, 2 * f - 9.81f * m * dt, 0.05f);
    EXPECT_NEAR(momentum.z, f, 1e-3f);
    EXPECT_GT(prop->rb->angularVelocity().Length(), 0.0f);  // it tumbles
}

TEST_F(PitDeliveryTest, ThrowSoundOnlyForTheHuman) {
    struct Case {
        CrowdLeader* owner;
        size_t plays;
    };
    // Expected counts are running totals, so the last computer throw must leave the human's single
    // play at 1. Each case launches its own prop.
    const Case cases[] = {{ai, 0}, {human, 1}, {ai, 1}};
    size_t i = 0;
    for (const Case& c : cases) {
        CarryObject* prop = props[i++];
        MakeCarried(prop, c.owner);
        prop->holeTarget = pit.anchor->position();
        prop->StretchComplete();
        EXPECT_EQ(level.PlayCount("Throw"), c.plays) << c.owner->playerID;
    }
}

TEST_F(PitDeliveryTest, CashOutCreditsTheOwnerOnceAndShrinksAway) {
    CarryObject* prop = props[2];
    MakeCarried(prop, ai);
    prop->holeTarget = pit.anchor->position();
    prop->StretchComplete();  // launched: only a thrown prop is cashed out
    // Repeated touches must pay once. The owner is the computer, whose cash arrives immediately,
    // whereas the human's is held as pending first.
    for (int touch = 0; touch < 3; ++touch) {
        pit.cashOut->Entered(prop->gameObject());
    }
    EXPECT_TRUE(prop->cashedOut);
    EXPECT_EQ(level.Cash(1), prop->value);
    // One cash burst where the prop is, sized by its carriers among those registered (1 to 4).
    std::vector<GameObject*> bursts;
    level.scene().ForEachObject([&bursts](GameObject& obj) {
        if (obj.name == "CashBurst" && obj.activeInHierarchy()) {
            bursts.push_back(&obj);
        }
    });
    ASSERT_EQ(bursts.size(), 1u);
    // Three carriers in a range of 1 to 4 give (3 - 1) / (4 - 1) = 2/3 of the way from the
    // smallest to the largest burst.
    const float size = level.manager->minBurstSize +
                       (level.manager->maxBurstSize - level.manager->minBurstSize) * 2.0f / 3.0f;
    EXPECT_TRUE(ApproxEqual(bursts[0]->transform().localScale(), Vec3{1, 1, 1} * size));
    EXPECT_TRUE(ApproxEqual(bursts[0]->transform().position(), prop->transform().position()));

    // Gone shrinkDelay + ShrinkTime later.
    const double start = level.context.time().time;
    ASSERT_TRUE(level.RunUntil(3.0f, [&] { return !prop->gameObject().activeSelf(); }));
    const double took = level.context.time().time - start;
    const double expected = prop->shrinkDelay + LootrunManager::ShrinkTime(level.context);
    EXPECT_NEAR(took, expected, 3 * level.context.time().fixedStep);
    EXPECT_EQ(level.Cash(1), prop->value);
}

TEST_F(PitDeliveryTest, PropDestroyedMidThrowEndsItsThrowQuietly) {
    CarryObject* prop = props[0];
    MakeCarried(prop, human);
    prop->LocateHole(pit.anchor->position(), 4.0f);
    prop->Throw();
    level.context.RunFrames(3);
    const size_t running = level.context.tweens().RunningCount();
    ASSERT_GE(running, 1u);
    // From here on prop dangles, so the checks below read only the tween and sound counts. Its
    // owner is the human, so a launch that still went ahead would show up as a Throw play.
    level.scene().DestroyImmediate(&prop->gameObject());
    level.RunSeconds(1.0f);
    EXPECT_LT(level.context.tweens().RunningCount(), running);
    EXPECT_EQ(level.PlayCount("Throw"), 0u);
}

TEST_F(PitDeliveryTest, PropNeverLiftedCreditsNothing) {
    CarryObject* prop = props[1];
    pit.cashOut->Entered(prop->gameObject());
    // These frames give a delayed credit or a shrink time to show itself.
    level.context.RunFrames(60);
    EXPECT_FALSE(prop->cashedOut);
    EXPECT_TRUE(prop->gameObject().activeSelf());
    EXPECT_EQ(level.Cash(0), 0.0f);
    EXPECT_EQ(level.Cash(1), 0.0f);
    EXPECT_EQ(LootrunManager::playerCashToAdd(level.context), 0.0f);
}

// A real lift: three followers carry a prop; its throw hands them back about 0.7 s later.
TEST(ThrowRecovery, CarriersRejoinTheCrowdAboutSevenTenthsAfterTheThrow) {
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    CrowdLeader* leader = level.HumanLeader({0, 0, 0}, 3);
    CarryObject* prop = level.Prop({1.5f, 0, 0}, 3, 30.0f);
    level.End();
    level.AddPlayer(leader, 0);
    level.StartLevel();
    ASSERT_TRUE(level.RunUntil(5.0f, [&] { return prop->beingCarried(); }));
    ASSERT_EQ(prop->carriers.size(), 3u);
    // Copied because the prop empties its own list when it hands the carriers back, and that
    // emptying is what ends the wait below.
    const std::vector<Ref<CrowdEntity>> carriers = prop->carriers;

    // ThrowObjects aims the carried prop at a point and takes it from the leader; Throw then
    // starts the sequence at once, with no throw zone involved.
    leader->ThrowObjects({20, 0, 0});
    prop->Throw();
    ASSERT_TRUE(prop->throwingObject());
    const double start = level.context.time().time;
    ASSERT_TRUE(level.RunUntil(2.0f, [&] { return prop->carriers.empty(); }));
    const double took = level.context.time().time - start;
    const float frame = level.context.time().fixedStep;
    EXPECT_NEAR(took, 0.7, 4 * frame);
    level.context.RunFrame();  // the crowd applies its queued joins in the late step
    for (const Ref<CrowdEntity>& c : carriers) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->leader.Get(), leader);
        EXPECT_FALSE(c->carrying);
        EXPECT_TRUE(ApproxEqual(c->visual->localScale(), {1, 1, 1}));
    }
    EXPECT_EQ(leader->crowdCount(), 3);
    // Three as before the lift: the returning carriers are not counted a second time.
    EXPECT_EQ(leader->trueCount, 3.0f);
}

}  // namespace
}  // namespace lr
