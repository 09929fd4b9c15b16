// Building the roster: one player per start position at most, colour sets and names drawn
// without repeats within a pass, "YOU" for player 0, and each leader initialised in place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "city/grid_placer.hpp"
#include "crowd/crowd_test_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;
using test::WorldOptions;

struct RosterCase {
    int playerCount;
    int positions;
    int colourSets;
    int names;
    // The smaller of playerCount and positions.
    int expectedPlayers;
};

class RosterTest : public ::testing::TestWithParam<RosterCase> {
protected:
    // The world makes no manager of its own, because Build has to add one whose settings are
    // complete before the load ends.
    RosterTest() : world(WorldOptions{.manager = false}) {}

    // The level as a loaded scene holds it: grid markers, the human leader, then the manager.
    void Build(const RosterCase& c) {
        Scene& scene = world.scene();
        // The roster is read straight after EndLoad, so everything the manager needs, from player
        // count to names, has to be set inside this bracket.
        scene.BeginLoad();
        GameObject* gridObj = scene.CreateObject("Start Positions");
        auto* grid = gridObj->AddComponent<GridPlacer>();
        for (int i = 0; i < c.positions; ++i) {
            GameObject* marker = scene.CreateObject("Start " + std::to_string(i), &gridObj->transform());
            // Each marker has its own x, so two players on one position would show. The height of
            // 3 differs from the human's 0.5, which reveals a leader that wrongly takes over the
            // marker's height.
            marker->transform().SetPosition({10.0f * static_cast<float>(i), 3.0f, -5.0f});
            grid->gridObjects.emplace_back(marker);
        }
        human = world.MakeLeader({0.0f, 0.5f, 0.0f}, 2, true);
        manager = world.AddManagerObject();
        manager->playerCount = c.playerCount;
        manager->startPositions = grid;
        // Only the human is listed. The manager adds the rivals from aiTemplate behind it, so the
        // human stays at index 0.
        manager->leaders.emplace_back(human);
        manager->aiTemplate = world.MakeRivalTemplate(1);
        for (int i = 0; i < c.colourSets; ++i) {
            PlayerColor colors;
            colors.colorName = "C" + std::to_string(i);
            manager->playerColors.push_back(colors);
        }
        for (int i = 0; i < c.names; ++i) {
            manager->nameList.possibleNames.push_back("N" + std::to_string(i));
        }
        scene.EndLoad();
        // Kept so that the test can check the markers after the manager has used them.
        markers = grid->gridObjects;
    }

    CrowdTestWorld world;
    CrowdLeader* human = nullptr;
    LootrunManager* manager = nullptr;
    std::vector<Ref<GameObject>> markers;
};

TEST_P(RosterTest, OnePlayerPerPositionWithSetsAndNamesDrawnPerPass) {
    const RosterCase c = GetParam();
    Build(c);
    // The manager lowers its own playerCount to the number of positions: 6 becomes 4 in the first
    // case.
    ASSERT_EQ(manager->playerCount, c.expectedPlayers);
    ASSERT_EQ(manager->playerDataList.size(), static_cast<size_t>(c.expectedPlayers));
    ASSERT_EQ(manager->leaders.size(), static_cast<size_t>(c.expectedPlayers));
    EXPECT_EQ(manager->leaders[0].Get(), human);
    EXPECT_EQ(manager->playerDataList[0].name, "YOU");

    std::set<std::pair<float, float>> places;
    std::set<std::string> firstPassSets;
    std::set<std::string> names;
    for (int id = 0; id < c.expectedPlayers; ++id) {
        const PlayerData& record = manager->playerDataList[static_cast<size_t>(id)];
        const CrowdLeader* leader = CrowdLeader::Of(manager->leaders[static_cast<size_t>(id)].Get());
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(record.id, id);
        EXPECT_EQ(record.cashCount, 0.0f);
        EXPECT_EQ(leader->playerID, id);
        EXPECT_EQ(leader->playerColor, record.colors);
        EXPECT_EQ(leader->trueCount, static_cast<float>(leader->startingCount));  // crowd spawned
        const Vec3 p = leader->transform().position();
        EXPECT_EQ(p.z, -5.0f);
        EXPECT_NE(p.y, 3.0f);  // the leader keeps its own height
        places.insert({p.x, p.z});
        // Only the first colourSets players belong to the first pass. With 3 sets and 6 players,
        // ids 0 to 2 must all differ, while 3 to 5 may repeat them.
        if (id < c.colourSets) {
            firstPassSets.insert(record.colors.colorName);
        }
        // Player 0 is "YOU" and uses up no name from the list.
        if (id > 0) {
            names.insert(record.name);
        }
    }
    EXPECT_EQ(places.size(), static_cast<size_t>(c.expectedPlayers));  // no two on one position
    EXPECT_EQ(firstPassSets.size(), static_cast<size_t>(std::min(c.colourSets, c.expectedPlayers)));
    // Four players with 5 names give 3 different rival names. Three players with 1 name give a
    // single one, shared by both rivals.
    EXPECT_EQ(names.size(), static_cast<size_t>(std::min(c.names, c.expectedPlayers - 1)));
    for (const auto& marker : markers) {
        EXPECT_FALSE(marker->activeSelf());  // markers only
    }
}

// In the last case the human is alone, so an empty name list is enough and no rival is created.
INSTANTIATE_TEST_SUITE_P(Cases, RosterTest,
                         ::testing::Values(RosterCase{6, 4, 6, 5, 4},  // fewer positions than players
                                           RosterCase{6, 6, 3, 5, 6},  // fewer colour sets than players
                                           RosterCase{3, 5, 4, 1, 3},  // names repeat past the list
                                           RosterCase{1, 2, 2, 0, 1}));

TEST(RosterColours, SetsRepeatOnlyAfterEveryOneHasBeenUsed) {
    CrowdTestWorld world(WorldOptions{.manager = false});
    Scene& scene = world.scene();
    scene.BeginLoad();
    GameObject* gridObj = scene.CreateObject("Start Positions");
    auto* grid = gridObj->AddComponent<GridPlacer>();
    // Six markers, so that the player count is not cut. They share one place because only the
    // colours matter here.
    for (int i = 0; i < 6; ++i) {
        grid->gridObjects.emplace_back(scene.CreateObject("Start", &gridObj->transform()));
    }
    CrowdLeader* human = world.MakeLeader({0, 0.5f, 0}, 0, true);
    LootrunManager* manager = world.AddManagerObject();
    manager->playerCount = 6;
    manager->startPositions = grid;
    manager->leaders.emplace_back(human);
    manager->aiTemplate = world.MakeRivalTemplate(0);
    manager->nameList.possibleNames = {"A", "B", "C", "D", "E"};
    for (const char* name : {"Red", "Blue", "Green"}) {
        PlayerColor colors;
        colors.colorName = name;
        manager->playerColors.push_back(colors);
    }
    scene.EndLoad();
    ASSERT_EQ(manager->playerDataList.size(), 6u);
    // Multisets, because a plain set would hide how often a colour was drawn.
    std::multiset<std::string> first;
    std::multiset<std::string> second;
    for (size_t i = 0; i < 3; ++i) {
        first.insert(manager->playerDataList[i].colors.colorName);
        // With three sets, players 0 to 2 make up the first pass and players 3 to 5 the second;
        // each pass must contain every colour once.
        second.insert(manager->playerDataList[i + 3].colors.colorName);
    }
    const std::multiset<std::string> all{"Red", "Blue", "Green"};
    EXPECT_EQ(first, all);
    EXPECT_EQ(second, all);
}

// Rivals without names would read outside the name list: such a manager does not pass validation.
TEST(RosterNames, RivalsWithoutNamesFailValidation) {
    Context context;
    GameObject* obj = context.scene().CreateObject("Manager");
    auto* manager = obj->AddComponent<LootrunManager>();
    struct Case {
        int32_t players;
        std::vector<std::string> names;
        bool valid;
    };
    // A lone human needs no names, two players with an empty list fail, and a single name serves
    // all five rivals because names may repeat. An empty error text means valid.
    for (const Case& c : {Case{1, {}, true}, Case{2, {}, false}, Case{6, {"Magpie"}, true}}) {
        manager->playerCount = c.players;
        manager->nameList.possibleNames = c.names;
        EXPECT_EQ(manager->ValidationError().empty(), c.valid) << c.players << " players";
    }
}

}  // namespace
}  // namespace lr
