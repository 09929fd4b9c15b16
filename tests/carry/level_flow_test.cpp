// A prop's whole road in a small level on the real physics: dispatch, lift, carry, hand-over,
// throw, flight into the pit and cash-out, and two crowds reaching for one prop.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "carry/test_level.hpp"

namespace lr {

// Names a prop's state in a failure message.
void PrintTo(PropState s, std::ostream* os) {
    static const char* const names[] = {"Free",     "Claimed", "Lifting", "Carried", "TravellingToPit",
                                        "Throwing", "Thrown"};
    *os << names[static_cast<int>(s)];
}

namespace {

// Feeds the floating joystick as a finger would: held and dragged along dir (in radii).
void Steer(Context& context, const Vec2& dir, bool press = false) {
    Input& input = Input::Of(context);
    input.SetPointer(true, press, {100, 100});
    input.SetAxisOverride(dir);
}
void Release(Context& context) {
    Input& input = Input::Of(context);
    input.ClearAxisOverride();
    input.SetPointer(false, false, {100, 100});
}

TEST(LevelFlow, HumanLiftsCarriesThrowsAndBanksAProp) {
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    level.Sounds();
    CrowdLeader* leader = level.HumanLeader({0, 0, 0}, 5);
    CarryObject* prop = level.Prop({0, 0, 3}, 3, 40.0f);
    const test::Pit pit = level.MakePit({0, 0, 14});
    level.End();
    level.AddPlayer(leader, 0);
    level.context.RunFrame();  // the starting crowd joins
    ASSERT_EQ(leader->crowdCount(), 5);
    // Every state the prop passes through, as the frames see it.
    std::vector<PropState> states{prop->state};
    const auto noteState = [&] {
        if (states.back() != prop->state) {
            states.push_back(prop->state);
        }
    };

    // The first touch starts the level; from then on the joystick walks the leader north.
    Steer(level.context, {0, 1}, true);
    level.context.RunFrame();
    ASSERT_TRUE(LootrunManager::levelInProgress(level.context));
    ASSERT_TRUE(level.RunUntil(5.0f, [&] {
        Steer(level.context, {0, 1});
        noteState();
        return !prop->carriers.empty();
    }));
    // The three members nearest the prop were sent, all at once.
    ASSERT_EQ(prop->carriers.size(), 3u);
    std::vector<float> distances;
    const auto distanceTo = [&](const CrowdEntity* m) {
        return Distance(m->transform().position(), prop->transform().position());
    };
    for (const Ref<CrowdEntity>& m : leader->myCrowd) {
        distances.push_back(distanceTo(m.Get()));
    }
    for (const Ref<CrowdEntity>& m : prop->carriers) {
        distances.push_back(distanceTo(m.Get()));
    }
    std::sort(distances.begin(), distances.end());
    float farthestCarrier = 0.0f;
    for (const Ref<CrowdEntity>& c : prop->carriers) {
        farthestCarrier = std::max(farthestCarrier, distanceTo(c.Get()));
    }
    ASSERT_GE(distances.size(), 5u);
    EXPECT_LE(farthestCarrier, distances[2]);

    // They walk in and lift it; the prop then trails the walking leader.
    ASSERT_TRUE(level.RunUntil(3.0f, [&] {
        Steer(level.context, {0, 1});
        noteState();
        return prop->beingCarried();
    }));
    EXPECT_EQ(prop->owner.Get(), leader);
    EXPECT_EQ(level.PlayCount("PickUp"), 1u);

    // Into the throw zone, then stand still at its edge.
    ASSERT_TRUE(level.RunUntil(5.0f, [&] {
        Steer(level.context, {0, 1});
        noteState();
        return leader->transform().position().z > 10.5f;
    }));
    Release(level.context);
    ASSERT_TRUE(level.RunUntil(3.0f, [&] {
        noteState();
        return prop->throwingObject();
    }));
    EXPECT_TRUE(leader->carriedObjects.empty());
    EXPECT_EQ(level.PlayCount("Throw"), 0u);  // played at the launch, after squash and stretch
    ASSERT_TRUE(level.RunUntil(1.0f, [&] {
        noteState();
        return prop->rb->useGravity.get();
    }));
    EXPECT_EQ(level.PlayCount("Throw"), 1u);

    // It flies into the cash-out volume under gravity: pending first, banked after the quiet delay.
    ASSERT_TRUE(level.RunUntil(4.0f, [&] {
        noteState();
        return prop->cashedOut;
    }));
    noteState();
    const std::vector<PropState> road = {PropState::Free,    PropState::Claimed,         PropState::Lifting,
                                         PropState::Carried, PropState::TravellingToPit, PropState::Throwing,
                                         PropState::Thrown};
    EXPECT_EQ(states, road);
    EXPECT_LT(HorizontalDistance(prop->transform().position(), pit.anchor->position()), 2.5f);
    EXPECT_EQ(LootrunManager::playerCashToAdd(level.context), prop->value);
    EXPECT_EQ(level.Cash(0), 0.0f);
    ASSERT_TRUE(level.RunUntil(3.0f, [&] { return level.Cash(0) > 0.0f; }));
    EXPECT_EQ(level.Cash(0), prop->value);
    EXPECT_EQ(LootrunManager::playerCashToAdd(level.context), 0.0f);

    // The carriers are back in the crowd and the prop has shrunk away.
    level.RunSeconds(1.5f);
    EXPECT_EQ(leader->crowdCount(), 5);
    EXPECT_FALSE(prop->gameObject().activeSelf());
    EXPECT_EQ(level.Cash(0), prop->value);
}

// The leader walks its carried prop straight through a cash-out volume that stands on its path,
// tall enough to hold the prop at carrying height, and on to a pit. The volume sees the prop (a
// trigger) enter, but a prop that was not thrown is not cashed out: it stays carried with its
// carriers and pays once, thrown into the pit.
TEST(LevelFlow, APropCarriedThroughACashOutVolumeStaysCarried) {
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    level.Sounds();
    CrowdLeader* leader = level.HumanLeader({0, 0, 0}, 5);
    CarryObject* prop = level.Prop({0, 0, 3}, 3, 40.0f);
    GameObject* volume = level.scene().CreateObject("StrayCashOut");
    volume->isStatic = true;
    volume->transform().SetPosition({0, 2, 9});
    auto* box = volume->AddComponent<BoxCollider>();
    box->size = {8, 4, 2};
    box->SetTrigger(true);
    volume->AddComponent<CashOutTrigger>();
    const test::Pit pit = level.MakePit({0, 0, 22});
    level.End();
    level.AddPlayer(leader, 0);
    level.context.RunFrame();

    Steer(level.context, {0, 1}, true);
    level.context.RunFrame();
    ASSERT_TRUE(level.RunUntil(8.0f, [&] {
        Steer(level.context, {0, 1});
        return prop->beingCarried();
    }));
    // Through the volume: the prop comes out beyond it, still carried.
    ASSERT_TRUE(level.RunUntil(6.0f, [&] {
        Steer(level.context, {0, 1});
        return prop->transform().position().z > 11.0f;
    }));
    EXPECT_FALSE(prop->cashedOut);
    EXPECT_TRUE(prop->gameObject().activeSelf());
    ASSERT_EQ(leader->carriedObjects.size(), 1u);
    EXPECT_EQ(leader->carriedObjects[0].Get(), prop);
    EXPECT_EQ(prop->carriers.size(), 3u);
    EXPECT_EQ(LootrunManager::playerCashToAdd(level.context), 0.0f);
    EXPECT_EQ(level.Cash(0), 0.0f);

    // On into the pit's throw zone: thrown, cashed out once, the carriers back in the crowd.
    ASSERT_TRUE(level.RunUntil(6.0f, [&] {
        Steer(level.context, {0, 1});
        return leader->transform().position().z > 18.5f;
    }));
    Release(level.context);
    ASSERT_TRUE(level.RunUntil(6.0f, [&] { return prop->cashedOut; }));
    level.RunSeconds(3.0f);
    EXPECT_EQ(level.Cash(0), prop->value);
    EXPECT_EQ(leader->crowdCount(), 5);
    EXPECT_TRUE(leader->carriedObjects.empty());
    EXPECT_LT(HorizontalDistance(prop->transform().position(), pit.anchor->position()), 2.5f);
}

TEST(LevelFlow, TwoCrowdsReachingForOnePropOnlyOneCarriesIt) {
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    CrowdLeader* west = level.HumanLeader({-2, 0, 0}, 4);
    CrowdLeader* east = level.Leader<CrowdLeader>("Rival", {2, 0, 0}, 4);
    level.manager->leaders.emplace_back(east);
    CarryObject* prop = level.Prop({0, 0, 0}, 3, 20.0f);
    level.End();
    level.AddPlayer(west, 0);
    level.AddPlayer(east, 1);
    level.StartLevel();
    ASSERT_TRUE(level.RunUntil(4.0f, [&] { return prop->beingCarried(); }));
    level.RunSeconds(1.0f);

    ASSERT_EQ(prop->carriers.size(), 3u);
    const CrowdLeader* carrierLeader = prop->carriers[0]->leader.Get();
    for (const Ref<CrowdEntity>& c : prop->carriers) {
        EXPECT_EQ(c->leader.Get(), carrierLeader);
    }
    CrowdLeader* winner = carrierLeader == west ? west : east;
    CrowdLeader* loser = winner == west ? east : west;
    EXPECT_EQ(prop->owner.Get(), winner);
    ASSERT_EQ(winner->carriedObjects.size(), 1u);
    EXPECT_TRUE(loser->carriedObjects.empty());
    EXPECT_EQ(loser->crowdCount(), 4);
    EXPECT_EQ(winner->crowdCount(), 1);
    EXPECT_EQ(winner->trueCount, 4.0f);
    EXPECT_EQ(loser->trueCount, 4.0f);
}

}  // namespace
}  // namespace lr
