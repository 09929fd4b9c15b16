// The shipped game scene holds what a match needs: six players on a 90-second clock, a colour set
// and layers for each, pits whose anchors the manager lists with their throw zone and cash-out
// volume, loot in tiers that pays more per carrier the heavier it is, both kinds of dome, free
// figures, and the main canvas with every interface piece.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "carry/carry_object.hpp"
#include "carry/cash_out_trigger.hpp"
#include "carry/throw_trigger.hpp"
#include "city/grid_placer.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/level/level_file.hpp"
#include "support/game_components.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/in_game_ui.hpp"
#include "ui/main_canvas.hpp"
#include "ui/special_message.hpp"
#include "ui/time_up_text.hpp"
#include "ui/tutorial.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr {
namespace {

// Loads the shipped game scene from the source tree for each test and checks it as data, without
// playing a match. SetUp registers the component types, reads the file and finds the one match
// manager; the tests then follow the manager's references or gather components with All. They
// compare the two views, so a piece that stands in the scene but is not wired to the manager shows
// up, as does the reverse. A fatal failure in SetUp keeps the test body from running, so tests may
// use the manager without a null check.
class DefaultLevel : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        std::string error;
        ASSERT_TRUE(LoadLevelFile(ctx, std::string(LOOTRUN_SOURCE_DIR) + "/levels/game.json", error,
                                  LevelLoadOptions{.editMode = true}))
            << error;
        // Unlike All, this search skips neither prototypes nor inactive objects, so a second
        // manager tucked away in one of those counts too.
        ctx.scene().ForEachObject([this](GameObject& obj) {
            if (auto* m = obj.GetComponent<LootrunManager>()) {
                managers.push_back(m);
            }
        });
        ASSERT_EQ(managers.size(), 1u);
        manager = managers.front();
    }

    // Gathers what is live in the city: templates are left out because they are only patterns for
    // copies, and inactive objects because they take no part. Each object contributes at most one
    // component of the type.
    template <typename T>
    std::vector<T*> All() {
        std::vector<T*> out;
        ctx.scene().ForEachObject([&out](GameObject& obj) {
            if (!obj.isPrototype() && obj.activeInHierarchy()) {
                if (T* c = obj.GetComponent<T>()) {
                    out.push_back(c);
                }
            }
        });
        return out;
    }

    Context ctx;
    std::vector<LootrunManager*> managers;
    // Points into the scene that ctx owns, as the pointers in the list above do, and is valid only
    // as long as ctx.
    LootrunManager* manager = nullptr;
};

TEST_F(DefaultLevel, SixPlayersOnANinetySecondClockEachWithAColourSetAndItsLayers) {
    EXPECT_EQ(manager->levelTime, 90.0f);
    EXPECT_EQ(manager->playerCount, 6);
    // The scene itself lists a single leader, the human. The templates checked below must be set
    // as well.
    ASSERT_EQ(manager->leaders.size(), 1u);
    ASSERT_TRUE(manager->leaders[0]);
    EXPECT_TRUE(manager->aiTemplate);
    EXPECT_TRUE(manager->entityTemplate);
    ASSERT_TRUE(manager->startPositions);
    // At least one start position for each of the six players.
    EXPECT_GE(manager->startPositions->gridObjects.size(), 6u);
    EXPECT_GE(manager->nameList.possibleNames.size(), 5u);
    ASSERT_GE(manager->playerColors.size(), 6u);
    // A set drops duplicates, so it ends up smaller than the list of colours if two of them share
    // a name.
    std::set<std::string> names;
    for (const PlayerColor& c : manager->playerColors) {
        names.insert(c.colorName);
        // A negative index means that the scene's layer table has no such name.
        EXPECT_GE(ctx.layers().IndexOf(c.playerLayer()), 0) << c.playerLayer();
        EXPECT_GE(ctx.layers().IndexOf(c.crowdLayer()), 0) << c.crowdLayer();
    }
    EXPECT_EQ(names.size(), manager->playerColors.size()) << "colour sets share a name";
    // Thrown props fly over every figure.
    const int thrown = ctx.layers().IndexOf("ThrownObject");
    // The collision checks below use this index, so a missing layer ends the test here.
    ASSERT_GE(thrown, 0);
    for (const PlayerColor& c : manager->playerColors) {
        EXPECT_FALSE(ctx.layers().Collides(thrown, ctx.layers().IndexOf(c.playerLayer())));
        EXPECT_FALSE(ctx.layers().Collides(thrown, ctx.layers().IndexOf(c.crowdLayer())));
    }
    // The human figure's layer in the scene is checked on its own, since it need not be one of the
    // colour sets' layers.
    EXPECT_FALSE(ctx.layers().Collides(thrown, manager->leaders[0]->gameObject().layer()));
}

TEST_F(DefaultLevel, EveryListedPitHasItsThrowZoneAroundItAndItsCashOutVolume) {
    const auto zones = All<ThrowTrigger>();
    const auto cashOuts = All<CashOutTrigger>();
    // Stopping on too few anchors also keeps the loop below from passing with nothing to check.
    ASSERT_GE(manager->pitAnchors.size(), 2u);
    ASSERT_LE(manager->pitAnchors.size(), 4u);
    // Equal totals here and exactly one match for each anchor below leave no room for a stray zone
    // or volume elsewhere.
    EXPECT_EQ(zones.size(), manager->pitAnchors.size());
    EXPECT_EQ(cashOuts.size(), manager->pitAnchors.size());
    for (const Ref<Transform>& ref : manager->pitAnchors) {
        const Transform* anchor = ref.Get();
        ASSERT_NE(anchor, nullptr);
        EXPECT_TRUE(anchor->gameObject().activeInHierarchy());
        int zonesHere = 0;
        for (const ThrowTrigger* z : zones) {
            // A throw zone belongs to a pit by reference: its centre must be this very transform,
            // not merely one at the same place.
            zonesHere += z->centerPos.Get() == anchor ? 1 : 0;
        }
        EXPECT_EQ(zonesHere, 1) << anchor->gameObject().name;
        int cashHere = 0;
        for (const CashOutTrigger* c : cashOuts) {
            // A cash-out volume is matched by place instead, within a centimetre on the ground
            // plane. Height is ignored, so the volume may lie below the anchor.
            cashHere += HorizontalDistance(c->transform().position(), anchor->position()) < 0.01f ? 1 : 0;
        }
        EXPECT_EQ(cashHere, 1) << anchor->gameObject().name;
    }
}

// Loot in tiers: light props a starting crowd lifts, heavy ones only a grown crowd can, and more of
// it than the crowds clear in a match; heavier loot pays more for each carrier, so growing pays.
TEST_F(DefaultLevel, PropsComeInTiersThatPayMoreForEveryCarrierTheHeavierTheyAre) {
    const auto props = All<CarryObject>();
    EXPECT_GE(props.size(), 120u);
    EXPECT_LE(props.size(), 250u);
    const CrowdLeader* human = CrowdLeader::Of(manager->leaders[0].Get());
    ASSERT_NE(human, nullptr);
    // Both containers are sorted: the map runs from the lightest tier to the heaviest, and each
    // set from the lowest value to the highest. The checks below rely on that order.
    std::map<int, std::set<float>> valuesByCarriers;
    for (const CarryObject* p : props) {
        EXPECT_GE(p->carriersRequired, 1);
        EXPECT_LE(p->carriersRequired, human->maxCrowdSize) << "a full crowd lifts everything";
        EXPECT_GT(p->value, 0.0f);
        valuesByCarriers[p->carriersRequired].insert(p->value);
    }
    // Some loot must be light enough for a single figure.
    EXPECT_EQ(valuesByCarriers.begin()->first, 1);
    EXPECT_GE(valuesByCarriers.rbegin()->first, 2 * human->startingCount) << "no loot for grown crowds";
    float previousPerCarrier = 0.0f;
    for (const auto& [carriers, values] : valuesByCarriers) {
        // The poorest prop of a tier is held against the richest of the tier before. If a
        // one-carrier prop pays up to 10, the cheapest four-carrier prop must be worth at least
        // 40; equal pay per carrier passes.
        const float perCarrier = *values.begin() / static_cast<float>(carriers);
        EXPECT_GE(perCarrier, previousPerCarrier) << carriers << " carriers pay less each than fewer";
        // Keeps the best pay per carrier in this tier as the bar for the next.
        previousPerCarrier = *values.rbegin() / static_cast<float>(carriers);
    }
}

TEST_F(DefaultLevel, DomesOfBothKindsAndFreeFiguresInTheCity) {
    // Duplicates fold together, so the size is the number of different upgrades on offer, however
    // many domes stand in the city.
    std::set<Upgrade> kinds;
    for (const PurchaseZone* z : All<PurchaseZone>()) {
        kinds.insert(z->upgradeType);
    }
    EXPECT_EQ(kinds.size(), 2u);
    size_t free = 0;
    for (const CrowdEntity* e : All<CrowdEntity>()) {
        // Free means neither following a leader nor held behind a pay wall.
        free += !e->leader && !e->payWall ? 1 : 0;
    }
    EXPECT_GE(free, 10u);
}

TEST_F(DefaultLevel, TheMainCanvasCarriesEveryInterfacePiece) {
    const auto canvases = All<MainCanvas>();
    ASSERT_EQ(canvases.size(), 1u);
    const GameObject& canvas = canvases[0]->gameObject();
    // The pieces are searched for from the canvas down, so they may be nested at any depth.
    EXPECT_NE(canvas.GetComponentInChildren<InGameUI>(true), nullptr);
    EXPECT_NE(canvas.GetComponentInChildren<SpecialMessage>(true), nullptr);
    EXPECT_NE(canvas.GetComponentInChildren<TimeUpText>(true), nullptr);
    EXPECT_NE(canvas.GetComponentInChildren<Tutorial>(true), nullptr);
    const EndingSequence* ending = canvas.GetComponentInChildren<EndingSequence>(true);
    ASSERT_NE(ending, nullptr);
    EXPECT_TRUE(ending->resetButton);
    // The ending's board has one row fewer than there are players: five rows for six.
    EXPECT_EQ(ending->scoreBoard.size() + 1, static_cast<size_t>(manager->playerCount));
    const InGameUI* hud = canvas.GetComponentInChildren<InGameUI>(true);
    // The board shown during play has a row for every player, so changing the player count means
    // changing both boards.
    EXPECT_EQ(hud->scoreBoard.size(), static_cast<size_t>(manager->playerCount));
}

}  // namespace
}  // namespace lr
