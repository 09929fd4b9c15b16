// The match manager: singleton slot, level clock, banking of the human's pending cash, level end
// and its report, standings, names, and static state that survives a scene reload.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crowd/crowd_test_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

// Shared setup: a human leader, which becomes player 0, and one rival, player 1, with listeners
// that record what the cash events show. The listeners capture this and are never unsubscribed,
// which works because the world whose context they subscribe on is a member of the same fixture.
class ManagerTest : public ::testing::Test {
protected:
    ManagerTest() {
        world.context.time().fixedStep = 0.25f;  // exact sums, so the strict delay test is exact
        // With steps of 0.25 s, four frames add up to exactly this delay and do not yet bank; the
        // fifth, at 1.25 s, is the first past it.
        world.manager->playerCashAddDelay = 1.0f;
        world.manager->levelTime = 10.0f;
        player = world.AddLeader({0, 0.5f, 0}, 0, true);
        world.AddLeader({10, 0.5f, 0}, 0, false);
        LootrunManager::gameEnd(world.context).SubscribeForever([this] { ++ends; });
        // The static values are read inside the callback because they change right after it:
        // pending cash still holds the banked amount here, but is zero once changeCashAmount fires
        // for the player.
        LootrunManager::playerBanksCash(world.context).SubscribeForever([this] {
            banked.push_back({LootrunManager::playerCashToAdd(world.context),
                              LootrunManager::playerCashCount(world.context)});
        });
        LootrunManager::changeCashAmount(world.context).SubscribeForever([this] {
            pendingAtChange.push_back(LootrunManager::playerCashToAdd(world.context));
        });
        // What the events themselves carry.
        LootrunManager::playerGetsCash(world.context).SubscribeForever([this](float pending) {
            carried.push_back("pending " + std::to_string(static_cast<int>(pending)));
        });
        // The same event also takes listeners that accept the amount, so both forms of
        // subscription are exercised on one event.
        LootrunManager::playerBanksCash(world.context).SubscribeForever([this](float amount) {
            carried.push_back("banked " + std::to_string(static_cast<int>(amount)));
        });
        LootrunManager::changeCashAmount(world.context).SubscribeForever([this](int id) {
            carried.push_back("changed " + std::to_string(id));
        });
    }

    CrowdTestWorld world;
    CrowdLeader* player = nullptr;
    int ends = 0;
    std::vector<std::pair<float, float>> banked;  // (pending, banked total) at playerBanksCash
    std::vector<float> pendingAtChange;
    // The three events write into one list, so a test can check their order relative to each other
    // as well as their values. Amounts are cut to whole numbers to keep the strings short.
    std::vector<std::string> carried;
};

TEST_F(ManagerTest, ClaimsTheSlotAndASecondManagerRemovesItself) {
    EXPECT_EQ(LootrunManager::instance(world.context), world.manager);
    GameObject* second = world.scene().CreateObject("Second");
    second->AddComponent<LootrunManager>();
    // The frame gives the second manager the chance to remove itself. Its whole object must be
    // gone, not just the component, hence the lookup by name below.
    world.Frame(false);
    EXPECT_EQ(LootrunManager::instance(world.context), world.manager);
    EXPECT_EQ(world.scene().FindRoot("Second"), nullptr);
}

TEST_F(ManagerTest, TheClockStandsUntilTheFirstTouch) {
    // Twenty frames are 5 s of game time, half the level, so a clock that ran before the touch
    // would show clearly.
    world.Frames(20);
    EXPECT_EQ(LootrunManager::timeRemaining(world.context), 10.0f);
    EXPECT_EQ(LootrunManager::timePercent(world.context), 0.0f);
    EXPECT_FALSE(LootrunManager::levelInProgress(world.context));
    world.Touch();
    EXPECT_TRUE(LootrunManager::levelInProgress(world.context));
    // Four frames take 1 s off the 10 s level, leaving 9 s and a share of 1/10. The touch itself
    // adds no time.
    world.Frames(4);
    EXPECT_EQ(LootrunManager::timeRemaining(world.context), 9.0f);
    EXPECT_FLOAT_EQ(LootrunManager::timePercent(world.context), 0.1f);
    // One report in total: waiting before the touch sent nothing, and the touch sent the start.
    ASSERT_EQ(world.reports().size(), 1u);
    EXPECT_EQ(world.reports()[0].event, AnalyticsEvent::LevelStarted);
}

TEST_F(ManagerTest, GameEndFiresOnceWithTheTimerClamped) {
    world.manager->levelTime = 1.1f;  // not a whole number of steps
    world.Touch();
    // The fifth frame brings the sum to 1.25 s, past 1.1 s, and ends the level. The other seven
    // frames would expose a second gameEnd or a timer that keeps running.
    world.Frames(12);
    EXPECT_EQ(ends, 1);
    // Exact equality holds because the timer is set back to levelTime instead of keeping the 1.25
    // s it had reached.
    EXPECT_EQ(world.manager->timer, 1.1f);
    EXPECT_EQ(LootrunManager::timeRemaining(world.context), 0.0f);
    EXPECT_FALSE(LootrunManager::levelInProgress(world.context));
    EXPECT_FALSE(player->canMove);
}

TEST_F(ManagerTest, QuickGainsAreBankedInOnePieceAfterAFullQuietDelay) {
    world.Touch();
    LootrunManager::AddCashValue(world.context, 10.0f, 0);
    world.Frames(3);  // 0.75 s: shorter than the delay
    // The second gain restarts the delay. Without the restart, the first gain would be banked two
    // frames later, at 1.25 s, and the 25 would arrive in two pieces.
    LootrunManager::AddCashValue(world.context, 15.0f, 0);
    world.Frames(4);  // exactly the delay since the last change: not yet
    EXPECT_TRUE(banked.empty());
    EXPECT_EQ(LootrunManager::playerCashToAdd(world.context), 25.0f);
    EXPECT_EQ(LootrunManager::playerCashCount(world.context), 0.0f);
    // The fifth frame since the last gain takes the wait to 1.25 s, strictly more than the delay.
    world.Frame(false);
    ASSERT_EQ(banked.size(), 1u);
    EXPECT_EQ(banked[0].first, 25.0f);   // the reward message reads the banked amount
    EXPECT_EQ(banked[0].second, 25.0f);  // and the total already holds it
    ASSERT_EQ(pendingAtChange.size(), 1u);
    EXPECT_EQ(pendingAtChange[0], 0.0f);
    EXPECT_EQ(LootrunManager::playerCashCount(world.context), 25.0f);
    EXPECT_EQ(LootrunManager::cashOutTimer(world.context), 0.0f);
    // Another 2 s pass with nothing pending, and no empty banking may follow.
    world.Frames(8);
    EXPECT_EQ(banked.size(), 1u);
}

TEST_F(ManagerTest, CashEventsCarryTheAmountOrThePlayer) {
    world.Touch();
    LootrunManager::AddCashValue(world.context, 10.0f, 0);
    LootrunManager::AddCashValue(world.context, 15.0f, 0);
    // A rival's cash skips the pending stage: it raises changeCashAmount with id 1 at once and
    // leaves the player's pending sum alone.
    LootrunManager::AddCashValue(world.context, 30.0f, 1);
    LootrunManager::AddCashValue(world.context, -40.0f, 0);  // a purchase leaves -15 pending
    // Five frames pass the delay. Pending runs 10, 25, then 25 - 40 = -15, and a negative sum is
    // banked like a positive one.
    world.Frames(5);
    EXPECT_EQ(carried, (std::vector<std::string>{"pending 10", "pending 25", "changed 1", "pending -15",
                                                 "banked -15", "changed 0"}));
}

TEST_F(ManagerTest, LevelEndBanksPendingCashAndReportsTheFinalCash) {
    world.manager->levelTime = 5.0f;
    world.Touch();
    LootrunManager::AddCashValue(world.context, 60.0f, 0);
    world.Frames(5);  // banked: 60
    ASSERT_EQ(LootrunManager::playerCashCount(world.context), 60.0f);
    // With the five frames before, 17 frames or 4.25 s have passed, so the level has three frames
    // left.
    world.Frames(12);
    LootrunManager::AddCashValue(world.context, 40.0f, 0);
    // The clock reaches 5 s on the twentieth frame. The 40 have waited only 0.75 s, so it is the
    // level end that banks them, not the delay. The clock stops on reaching its limit, while the
    // delay has to be exceeded.
    world.Frames(3);  // the clock runs out while 40 are pending
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(banked.size(), 1u);  // the last banking fires nothing
    EXPECT_EQ(pendingAtChange.size(), 1u);
    EXPECT_EQ(LootrunManager::playerCashCount(world.context), 100.0f);
    EXPECT_EQ(LootrunManager::playerCashToAdd(world.context), 0.0f);
    // The first report is the level start, so the finish is at index 1. Its score is 60 + 40,
    // which requires the pending cash to be banked before the report is sent.
    ASSERT_EQ(world.reports().size(), 2u);
    EXPECT_EQ(world.reports()[1].event, AnalyticsEvent::LevelFinished);
    EXPECT_TRUE(world.reports()[1].complete);
    EXPECT_EQ(world.reports()[1].score, 100.0f);
    LootrunManager::AddCashValue(world.context, 5.0f, 0);  // after the end nothing counts
    EXPECT_EQ(LootrunManager::playerCashToAdd(world.context), 0.0f);
}

TEST_F(ManagerTest, LevelEndWithNothingPendingReportsTheBankedCash) {
    world.manager->levelTime = 0.5f;
    world.Touch();
    // The level ends on the second frame. A finish with no cash is still reported, with a score of
    // zero.
    world.Frames(4);
    ASSERT_EQ(world.reports().size(), 2u);
    EXPECT_EQ(world.reports()[1].score, 0.0f);
}

TEST_F(ManagerTest, StandingsRankByBankedCashLowerIdFirstOnTies) {
    // With the two leaders of the fixture this makes four players, whose ids match their places in
    // playerDataList.
    world.AddLeader({20, 0.5f, 0}, 0, false);
    world.AddLeader({30, 0.5f, 0}, 0, false);
    const float cash[] = {50.0f, 80.0f, 80.0f, 10.0f};
    for (size_t i = 0; i < 4; ++i) {
        // Written straight into the records, so neither the pending stage nor a running level
        // plays a part.
        world.manager->playerDataList[i].cashCount = cash[i];
    }
    const std::vector<PlayerData> ordered = LootrunManager::GetOrderedList(world.context);
    ASSERT_EQ(ordered.size(), 4u);
    // Ids 1 and 2 tie at 80 and keep id order, then come id 0 with 50 and id 3 with 10.
    const int expected[] = {1, 2, 0, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ordered[i].id, expected[i]);
    }
    EXPECT_EQ(world.manager->playerDataList[0].cashCount, 50.0f);  // the roster is untouched
}

TEST(PlayerNameList, NamesByIndexAndNothingOutsideTheList) {
    PlayerNameList names;
    names.possibleNames = {"ANNA", "BRUNO"};
    const struct {
        int index;
        // Index 2 equals the list size and is the first one outside it; it gives an empty name, as
        // a negative index does.
        const char* expected;
    } cases[] = {{0, "ANNA"}, {1, "BRUNO"}, {2, ""}, {-1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(names.GetName(c.index), c.expected) << c.index;
    }
    EXPECT_EQ(PlayerNameList{}.GetName(0), "");
}

TEST(PlayerColor, LayerNamesFromTheSetName) {
    PlayerColor red;
    red.colorName = "Red";
    EXPECT_EQ(red.playerLayer(), "Player_Red");
    EXPECT_EQ(red.crowdLayer(), "Crowd_Red");
}

// A game scene of a manager and one prop, loaded again and again into the same run.
class PropSceneSource final : public SceneSource {
public:
    explicit PropSceneSource(int carriers) : carriers_(carriers) {}
    size_t SceneCount() const override { return 1; }
    // Every load builds the same scene, whatever the index, using the current carriers_. The
    // fields are filled in between BeginLoad and EndLoad, so they are in place when the load
    // finishes.
    bool LoadScene(Context& context, size_t /*index*/, std::string& /*error*/) override {
        Scene& scene = context.scene();
        scene.BeginLoad();
        auto* manager = scene.CreateObject("Manager")->AddComponent<LootrunManager>();
        manager->levelTime = 30.0f;
        GameObject* prop = scene.CreateObject("Prop");
        auto* carry = prop->AddComponent<CarryObject>();
        carry->carriersRequired = carriers_;
        // Ten per carrier keeps the value statistics in step with the carrier ones: 6 carriers
        // give 60, 2 give 20.
        carry->value = static_cast<float>(carriers_) * 10.0f;
        scene.EndLoad();
        return true;
    }
    // Public so that a test can change the prop between two loads of the same source.
    int carriers_;

private:
};

TEST(ManagerReload, StaticStateAndStatisticsSurviveAReload) {
    Context context;
    auto source = std::make_shared<PropSceneSource>(6);
    context.SetSceneSource(source);
    ASSERT_TRUE(context.LoadSceneNow(0));
    context.RunFrame();
    // Held by identity: the new level's manager may take the freed one's very address.
    const Ref<LootrunManager> first = LootrunManager::instance(context);
    ASSERT_TRUE(first);
    int listeners = 0;
    // Subscribed once, during the first level, and not again after the reload.
    LootrunManager::gameStart(context).SubscribeForever([&listeners] { ++listeners; });

    source->carriers_ = 2;
    ASSERT_TRUE(context.LoadSceneNow(0));
    context.RunFrame();
    const Ref<LootrunManager> second = LootrunManager::instance(context);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first) << "the first level's manager went with its scene";
    // The object list belongs to each manager: it holds the new prop only, while the static
    // statistics below span both levels.
    EXPECT_EQ(second->allObjects.size(), 1u);
    EXPECT_EQ(LootrunManager::mostCarriersNeeded(context), 6.0f);  // from the earlier level
    EXPECT_EQ(LootrunManager::leastCarriersNeeded(context), 2.0f);
    EXPECT_EQ(LootrunManager::greatestValue(context), 60.0f);
    EXPECT_EQ(LootrunManager::smallestValue(context), 20.0f);
    LootrunManager::gameStart(context).Invoke();  // the same event object, its old listener intact
    EXPECT_EQ(listeners, 1);
    // The same Invoke also started the new level, so the second manager responds to the surviving
    // event too.
    EXPECT_TRUE(LootrunManager::levelInProgress(context));
}

}  // namespace
}  // namespace lr
