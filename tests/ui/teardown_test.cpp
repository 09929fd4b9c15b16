// A scene replaced while the interface still animates (the reset pressed while emojis pop out, a
// level reloaded mid count-up): the running tweens outlive their components and must not touch
// them. The sanitizers watch for any use of the freed components.
#include <gtest/gtest.h>

#include "hud_fixture.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/pop_up_emoji.hpp"
#include "ui/special_message.hpp"
#include "ui/time_up_text.hpp"

namespace lr::test {
namespace {

TEST(UiTeardown, TweensOfDestroyedComponentsEndQuietly) {
    UiTestWorld world;
    world.SetRoster({Player(0, "YOU", 0.0f), Player(1, "Ada", 50.0f)});
    Hud hud(world, 2);
    GameObject* root = world.Child("Message");
    auto* message = root->AddComponent<SpecialMessage>();
    message->messages = {"Nice", "Great"};
    message->colors = {Color{}, Color{}};
    message->emojis_0 = message->emojis_1 = message->emojis_2 = {"smile"};
    message->appearTime = 0.25f;
    message->lingerTime = 0.25f;
    message->gameUI = hud.ui;
    auto* emoji = world.Child("Emoji", root)->AddComponent<PopUpEmoji>();
    emoji->popOutTime = 5.0f;
    message->emojis.emplace_back(emoji);
    hud.ui->specialMessage = message;
    auto* ending = world.Child("Ending")->AddComponent<EndingSequence>();
    auto* banner = world.Child("TimeUp")->AddComponent<TimeUpText>();
    banner->end = ending;
    world.context.RunFrame();

    // Everything animating at once: count-ups, a message lingering with its emoji, the banner.
    world.SetCrowd(5);
    LootrunManager::playerGetsGuy(world.context).Invoke(5);
    world.Collect(450.0f);
    world.Bank(450.0f);
    world.context.RunFrames(5);  // the message has lingered; its emoji pops out slowly
    banner->PopIn();
    ending->InitEndingSequence();
    ASSERT_GT(world.context.tweens().RunningCount(), 3u);

    world.context.scene().UnloadSceneObjects();
    world.context.RunFrames(80);  // longer than every tween that was running
    EXPECT_EQ(world.context.tweens().RunningCount(), 0u);
}

}  // namespace
}  // namespace lr::test
