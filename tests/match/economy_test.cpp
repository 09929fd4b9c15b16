// The economy's formulas, the registry of free carry objects with its run-long statistics, and
// the cash entry point.
#include <gtest/gtest.h>

#include "crowd/crowd_test_world.hpp"
#include "match/economy.hpp"
#include "support/match_trace.hpp"
#include "upgrades/upgrade.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

// These tests pin the economy's numbers at two levels. The formulas in economy are called directly
// with plain values, while the EconomyTest fixture builds a small world, sets the manager's fields
// and calls the LootrunManager operations that read them through the context. Order matters in the
// world tests: props reach the registry and starting crowds join only once a frame has run, and
// cash counts only after Touch. Where an operation draws at random, the test copies the generator
// first and predicts the draw.
struct DomeCase {
    float minimum;
    Vec2 limits;
    float timePercent;
    float draw;
    float expected;
};

TEST(EconomyFormulas, DomePricesAndSizesRoundHalfToEven) {
    // The figures follow minimum + (top - minimum) * draw, where the top moves from limits.x to
    // limits.y with the time percent. In the second case the top is 20 + 40 * 0.5 = 40, and 10 +
    // 30 * 0.25 = 17.5. Halves are chosen on purpose, since rounding them all up would give 13 in
    // the first case and 5 in the third.
    const DomeCase cases[] = {
        {10.0f, {15.0f, 15.0f}, 0.0f, 0.5f, 12.0f},   // 12.5 goes down to the even 12
        {10.0f, {20.0f, 60.0f}, 0.5f, 0.25f, 18.0f},  // top 40, 17.5 goes up to the even 18
        {3.0f, {5.0f, 9.0f}, 1.0f, 0.25f, 4.0f},      // payout: 4.5 goes to 4
        {3.0f, {5.0f, 9.0f}, 0.0f, 1.0f, 5.0f},       // before the start the top is the x end
        {10.0f, {20.0f, 60.0f}, 0.0f, 0.0f, 10.0f},
    };
    for (const DomeCase& c : cases) {
        EXPECT_EQ(economy::DomeFigure(c.minimum, c.limits, c.timePercent, c.draw), c.expected)
            << c.minimum << " t=" << c.timePercent << " r=" << c.draw;
    }
}

TEST(EconomyFormulas, AssignTimeIsProportionalUpToMaxDistance) {
    const struct {
        float distance;
        // With 3 as the longest time and 4 as the distance that earns it, distance 2 gives 3 * 2 /
        // 4 = 1.5, and 8 stays at 3 instead of growing to 6.
        float expected;
    } cases[] = {{0.0f, 0.0f}, {2.0f, 1.5f}, {4.0f, 3.0f}, {8.0f, 3.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(economy::AssignTime(3.0f, 4.0f, c.distance), c.expected) << c.distance;
    }
}

TEST(EconomyFormulas, ZoneWeightsAtTheAverage) {
    // Both weights are 1 below the average but differ exactly on it: 0.5 for the crowd, 0 for
    // speed.
    EXPECT_EQ(economy::GuyZoneWeight(5.0f, 5.0f), 0.5f);
    EXPECT_EQ(economy::GuyZoneWeight(5.0f, 4.0f), 1.0f);
    EXPECT_EQ(economy::SpeedZoneWeight(4.0f, 4.0f), 0.0f);
    EXPECT_EQ(economy::SpeedZoneWeight(4.0f, 3.0f), 1.0f);
}

class EconomyTest : public ::testing::Test {
protected:
    // Must stay above m: members are initialised in the order they are declared, and m is bound to
    // this world's manager.
    CrowdTestWorld world;
    LootrunManager& m = *world.manager;
};

TEST_F(EconomyTest, DomeOperationsDrawFromTheSharedRandomSource) {
    m.minimumPricePerGuy = 10.0f;
    m.maxPriceLimits = {20.0f, 60.0f};
    m.minimumGuyPayout = 3.0f;
    m.maxPayoutLimits = {5.0f, 9.0f};
    // Has to come out as the 0.5 passed to DomeFigure below, which puts the tops at 40 for the
    // price and 7 for the payout.
    m.timer = 30.0f;  // halfway
    // The copy yields the same numbers as the world's own generator without advancing it. Price
    // comes before payout in both places, and each operation must draw exactly once, or the second
    // comparison goes wrong.
    Random copy = world.context.random();
    const float priceDraw = copy.Value();
    const float payoutDraw = copy.Value();
    EXPECT_EQ(LootrunManager::GuyPrice(world.context),
              economy::DomeFigure(10.0f, {20.0f, 60.0f}, 0.5f, priceDraw));
    EXPECT_EQ(LootrunManager::GuyPayoutAmount(world.context),
              static_cast<int>(economy::DomeFigure(3.0f, {5.0f, 9.0f}, 0.5f, payoutDraw)));
}

TEST_F(EconomyTest, SettingsPricesAndColours) {
    m.maxAssignTime = 2.0f;
    m.maxDistance = 10.0f;
    m.pricePerSpeedUnit = 7.5f;
    m.upgradeColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    // 2 * 5 / 10 = 1; at distance 20 the time is held at the maximum of 2.
    EXPECT_FLOAT_EQ(LootrunManager::AssignTime(world.context, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(LootrunManager::AssignTime(world.context, 20.0f), 2.0f);
    EXPECT_FLOAT_EQ(LootrunManager::SpeedPrice(world.context, 4), 30.0f);
    // Speed picks the second colour, so the order of upgradeColors has to match the order of the
    // Upgrade values.
    EXPECT_EQ(LootrunManager::UpgradeColor(world.context, Upgrade::Speed), (Color{0, 1, 0, 1}));
    EXPECT_EQ(LootrunManager::ObjectValueWeight(123.0f), 1.0f);
}

TEST_F(EconomyTest, RegistryStatisticsWidenOnlyAndIgnoreRepeats) {
    // No object registered yet: the percent formulas still stay within [0, 1].
    EXPECT_GE(LootrunManager::CarrierPercent(world.context, 5.0f), 0.0f);
    EXPECT_LE(LootrunManager::CarrierPercent(world.context, 5.0f), 1.0f);

    // The three props need 2, 4 and 8 carriers and are worth 20, 40 and 80; these ends set the
    // ranges used below.
    CarryObject* two = world.AddProp({0, 0.5f, 0}, 2, 1.0f, 20.0f);
    CarryObject* four = world.AddProp({5, 0.5f, 0}, 4, 1.0f, 40.0f);
    world.AddProp({10, 0.5f, 0}, 8, 1.0f, 80.0f);
    world.Frame(false);  // start steps register the props
    EXPECT_EQ(m.allObjects.size(), 3u);
    // (4 - 2) / (8 - 2) is a third. Ten carriers would give 8 / 6, which is cut to 1, and a value
    // of 50 gives (50 - 20) / (80 - 20) = 0.5.
    EXPECT_FLOAT_EQ(LootrunManager::CarrierPercent(world.context, 4.0f), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(LootrunManager::CarrierPercent(world.context, 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(LootrunManager::ValuePercent(world.context, 50.0f), 0.5f);

    LootrunManager::RegisterObject(world.context, two, true);  // already listed: nothing changes
    EXPECT_EQ(m.allObjects.size(), 3u);

    // Passing false takes a prop off the list. Only the one needing 8 is left, yet the least stays
    // 2 and the smallest value 20: statistics worked out again from the list would say 8 and 80.
    LootrunManager::RegisterObject(world.context, two, false);
    LootrunManager::RegisterObject(world.context, four, false);
    EXPECT_EQ(m.allObjects.size(), 1u);
    EXPECT_EQ(LootrunManager::leastCarriersNeeded(world.context), 2.0f);
    EXPECT_EQ(LootrunManager::mostCarriersNeeded(world.context), 8.0f);
    EXPECT_EQ(LootrunManager::smallestValue(world.context), 20.0f);
    EXPECT_EQ(LootrunManager::greatestValue(world.context), 80.0f);
}

TEST_F(EconomyTest, BurstSizeFollowsTheCarrierSpread) {
    m.minBurstSize = 1.0f;
    m.maxBurstSize = 3.0f;
    world.AddProp({0, 0.5f, 0}, 3);
    world.Frame(false);
    // All registered objects need the same count: the spread is empty.
    EXPECT_EQ(LootrunManager::CarrierPercent(world.context, 3.0f), 0.0f);
    EXPECT_EQ(LootrunManager::BurstSize(world.context, 3.0f), 1.0f);
    world.AddProp({5, 0.5f, 0}, 5);
    world.Frame(false);
    // The range is now 3 to 5, so 4 lies halfway: 1 + 0.5 * (3 - 1) = 2.
    EXPECT_FLOAT_EQ(LootrunManager::BurstSize(world.context, 4.0f), 2.0f);
}

TEST_F(EconomyTest, RandomObjectComesFromTheRegistry) {
    // An empty registry gives null, so callers have to check the result.
    EXPECT_EQ(LootrunManager::GetRandomObject(world.context), nullptr);
    CarryObject* a = world.AddProp({0, 0.5f, 0}, 1);
    CarryObject* b = world.AddProp({5, 0.5f, 0}, 1);
    world.Frame(false);
    // Copied after the frame, right before the call, so that draws made during the frame cannot
    // shift the prediction. Index 0 must be a, which also ties the registry to the order the props
    // were added.
    Random copy = world.context.random();
    const int index = copy.Range(0, 2);
    EXPECT_EQ(LootrunManager::GetRandomObject(world.context), index == 0 ? a : b);
}

TEST_F(EconomyTest, CashCountsOnlyWhileTheLevelRuns) {
    // Player 0 is the human and player 1 a computer leader; the two take different paths when cash
    // arrives.
    world.AddLeader({0, 0.5f, 0}, 0, true);
    world.AddLeader({10, 0.5f, 0}, 0, false);
    int gets = 0;
    int changes = 0;
    LootrunManager::playerGetsCash(world.context).SubscribeForever([&gets] { ++gets; });
    LootrunManager::changeCashAmount(world.context).SubscribeForever([&changes] { ++changes; });

    // Before the first touch both amounts are dropped, not kept for later: no balance, no pending
    // cash and no signal.
    LootrunManager::AddCashValue(world.context, 50.0f, 1);
    LootrunManager::AddCashValue(world.context, 50.0f, 0);
    EXPECT_EQ(LootrunManager::GetPlayerCash(world.context, 1), 0.0f);
    EXPECT_EQ(LootrunManager::playerCashToAdd(world.context), 0.0f);
    EXPECT_EQ(gets + changes, 0);

    world.Touch();
    LootrunManager::AddCashValue(world.context, 30.0f, 1);
    EXPECT_EQ(LootrunManager::GetPlayerCash(world.context, 1), 30.0f);  // a computer player banks at once
    EXPECT_EQ(changes, 1);
    // Set away from zero so that the reset by the human's next credit can be seen.
    LootrunManager::cashOutTimer(world.context) = 0.7f;
    LootrunManager::AddCashValue(world.context, 25.0f, 0);
    EXPECT_EQ(LootrunManager::playerCashToAdd(world.context), 25.0f);  // the human's only pends
    EXPECT_EQ(LootrunManager::cashOutTimer(world.context), 0.0f);
    EXPECT_EQ(LootrunManager::GetPlayerCash(world.context, 0), 0.0f);
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(changes, 1);

    LootrunManager::AddCashValue(world.context, 5.0f, 7);  // no such player: ignored
    LootrunManager::AddCashValue(world.context, 5.0f, -1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(LootrunManager::GetPlayerCash(world.context, 7), 0.0f);
    MatchTrace& trace = MatchTrace::Of(world.context);
    // The human's 25 is credited while it still pends and the balance reads 0. The 50 from before
    // the start and the 5 for unknown players are in neither tally.
    EXPECT_EQ(trace.Tally(0).credited, 25.0);  // nobody else's cash lands on the human's tally
    EXPECT_EQ(trace.Tally(1).credited, 30.0);
}

TEST_F(EconomyTest, ClosestPitByGroundDistanceFirstOnTies) {
    EXPECT_EQ(LootrunManager::ClosestPit(world.context, {0, 0, 0}), nullptr);
    // Adds a pit at the end of pitAnchors, so the order of the calls is the order in which ties
    // are settled.
    auto anchor = [this](const char* name, Vec3 p) {
        GameObject* o = world.scene().CreateObject(name);
        o->transform().SetPosition(p);
        m.pitAnchors.emplace_back(&o->transform());
        return &o->transform();
    };
    Transform* east = anchor("East", {5, 0, 0});
    anchor("West", {-5, 0, 0});
    EXPECT_EQ(LootrunManager::ClosestPit(world.context, {0, 3, 0}), east);  // equal: the earlier one
    // Only 1 away on the ground against 5 for East, though 50 up; a distance in three dimensions
    // would still choose East.
    Transform* above = anchor("Above", {0, 50, 1});
    EXPECT_EQ(LootrunManager::ClosestPit(world.context, {0, 0, 0}), above);  // height does not count
}

TEST_F(EconomyTest, AveragesOverAllLeaders) {
    // Crowds of 2 and 4 and speeds of 3 and 5 give averages of 3 and 4, with the human counted
    // like the others.
    CrowdLeader* a = world.AddLeader({0, 0.5f, 0}, 2, true);
    CrowdLeader* b = world.AddLeader({20, 0.5f, 0}, 4, false);
    a->moveSpeed = 3.0f;
    b->moveSpeed = 5.0f;
    world.Frame(false);  // the starting crowds join
    EXPECT_FLOAT_EQ(LootrunManager::AverageCrowdSize(world.context), 3.0f);
    EXPECT_FLOAT_EQ(LootrunManager::AverageSpeed(world.context), 4.0f);
    EXPECT_EQ(LootrunManager::GuyZoneWeight(world.context, 3.0f), 0.5f);
    // This leader is below both averages, 2 against 3 members and speed 3 against 4, so both of
    // its weights are 1.
    EXPECT_EQ(LootrunManager::GuyZoneWeight(world.context, a->trueCount), 1.0f);
    EXPECT_EQ(LootrunManager::SpeedZoneWeight(world.context, 4.0f), 0.0f);
    EXPECT_EQ(LootrunManager::SpeedZoneWeight(world.context, a->moveSpeed), 1.0f);
}

}  // namespace
}  // namespace lr
