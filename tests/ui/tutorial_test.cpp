// The first-touch overlay: the human player's colours, and which interface shows before and after.
#include <gtest/gtest.h>

#include <vector>

#include "ui/tutorial.hpp"
#include "ui_test_world.hpp"

namespace lr::test {
namespace {

// Checks that the overlay takes its colours from the human player's data by the end of the first
// frame, and that the gameStart event swaps it for the interface it was hiding. The icon and
// object lists are filled before that frame runs. Two colour sets are tried, so colours fixed in
// the overlay could not pass.
TEST(Tutorial, ShowsInThePlayersColoursUntilTheFirstTouch) {
    // Two levels with different colour sets: the overlay follows the set of each.
    for (const int colorSet : {2, 5}) {
        UiTestWorld world;
        PlayerData you = Player(0, "YOU", 0.0f);
        // Player gives id 0 the colour set 0; replacing it shows that the colours are read from
        // the roster rather than derived from the id.
        you.colors = ColorSet(colorSet);
        world.SetRoster({you});

        GameObject* overlay = world.Child("Tutorial");
        auto* tutorial = overlay->AddComponent<Tutorial>();
        tutorial->leaderIcon = world.Image("Leader", overlay);
        std::vector<UiImage*> crowd;
        for (int i = 0; i < 3; ++i) {
            crowd.push_back(world.Image("Crowd", overlay));
            tutorial->crowdIcons.emplace_back(crowd.back());
        }
        std::vector<GameObject*> hidden = {world.Child("Timer"), world.Child("Scoreboard")};
        for (GameObject* obj : hidden) {
            tutorial->nonJoystickIG.emplace_back(obj);
        }
        // Not listed in nonJoystickIG, so it must stay active both before and after the touch.
        GameObject* joystick = world.Child("Joystick");
        world.context.RunFrame();

        EXPECT_TRUE(overlay->activeSelf());
        EXPECT_EQ(tutorial->leaderIcon->color, you.colors.playerColor) << colorSet;
        for (const UiImage* icon : crowd) {
            EXPECT_EQ(icon->color, you.colors.availableUnitColor) << colorSet;
        }
        for (const GameObject* obj : hidden) {
            EXPECT_FALSE(obj->activeSelf()) << obj->name;
        }
        EXPECT_TRUE(joystick->activeSelf());

        LootrunManager::gameStart(world.context).Invoke();
        EXPECT_FALSE(overlay->activeSelf());
        for (const GameObject* obj : hidden) {
            EXPECT_TRUE(obj->activeSelf()) << obj->name;
        }
        EXPECT_TRUE(joystick->activeSelf());
    }
}

}  // namespace
}  // namespace lr::test
