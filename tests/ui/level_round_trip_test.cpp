// The interface's authored fields survive a level file: saved, loaded into a fresh run and saved
// again, the text is the same, and the references point at the loaded objects.
#include <gtest/gtest.h>

#include <string>

#include "hud_fixture.hpp"
#include "platform/level/level_file.hpp"
#include "support/game_components.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/special_message.hpp"

namespace lr::test {
namespace {

// Builds an interface scene in code, turns it into level text and loads that text into a fresh
// context, so the text is all that passes from one to the other. The first test saves the loaded
// scene again, compares the two texts and then follows references to check that they lead to the
// loaded objects. The second authors a message with one icon list left empty: saving must still
// succeed, and the refusal must come from loading.
TEST(UiLevelFile, AuthoredFieldsRoundTrip) {
    RegisterGameComponents();
    std::string saved;
    {
        // The block destroys the whole authoring world before the load, so no reference checked
        // later can lean on an object made here.
        UiTestWorld world;
        Hud hud(world, 2);
        auto* message = world.Child("Message")->AddComponent<SpecialMessage>();
        message->messages = {"Nice", "Great"};
        message->colors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
        message->emojis_0 = {"smile"};
        message->emojis_1 = {"heart"};
        message->emojis_2 = {"star", "unused"};
        message->scoreRange = {120.0f, 480.0f};
        message->gameUI = hud.ui;
        hud.ui->specialMessage = message;
        auto* ending = world.Child("Ending")->AddComponent<EndingSequence>();
        // Refers to the second of the two rows, so the check after loading would notice a
        // reference that came back as the first.
        ending->scoreBoard.emplace_back(hud.rows[1]);
        ending->offstageAnchors.emplace_back(hud.anchor);
        ending->slideInTime = 0.9f;
        world.manager->playerCount = 1;  // the hand-made roster lowered it to the missing start positions
        std::string error;
        ASSERT_TRUE(SaveLevelText(world.context, saved, error)) << error;
    }
    Context context;
    std::string error;
    ASSERT_TRUE(LoadLevelText(context, saved, "ui.json", error, {.editMode = true})) << error;
    std::string again;
    ASSERT_TRUE(SaveLevelText(context, again, error)) << error;
    // Equal texts cover fields the checks below do not name, but a field left out by saving would
    // be missing from both; the value checks catch that for the fields they read.
    EXPECT_EQ(again, saved);

    const auto* hud = context.scene().FindByPath("Canvas/HUD")->GetComponent<InGameUI>();
    const auto* message = context.scene().FindByPath("Canvas/Message")->GetComponent<SpecialMessage>();
    const auto* ending = context.scene().FindByPath("Canvas/Ending")->GetComponent<EndingSequence>();
    ASSERT_TRUE(hud != nullptr && message != nullptr && ending != nullptr);
    EXPECT_EQ(hud->specialMessage.Get(), message);
    EXPECT_EQ(message->gameUI.Get(), hud);
    EXPECT_EQ(message->scoreRange, (Vec2{120.0f, 480.0f}));
    EXPECT_EQ(message->emojis_2.size(), 2u);
    ASSERT_EQ(hud->scoreBoard.size(), 2u);
    EXPECT_EQ(ending->scoreBoard.at(0).Get(), hud->scoreBoard[1].Get());
    EXPECT_EQ(ending->offstageAnchors.at(0).Get(), hud->addCashToAnchor.Get());
    EXPECT_EQ(hud->addCashColors.size(), 2u);
    EXPECT_EQ(hud->timerText->gameObject().name, "Timer");
}

// A reward message whose icon set is empty is refused when the level loads, naming the component.
TEST(UiLevelFile, EmptyIconSetIsRefusedOnLoad) {
    RegisterGameComponents();
    std::string saved;
    {
        UiTestWorld world;
        Hud hud(world, 2);
        auto* message = world.Child("Message")->AddComponent<SpecialMessage>();
        message->messages = {"Nice"};
        message->colors = {Color{1, 0, 0, 1}};
        message->emojis_0 = {"smile"};
        message->emojis_2 = {"star"};  // emojis_1 stays empty
        world.manager->playerCount = 1;
        std::string error;
        ASSERT_TRUE(SaveLevelText(world.context, saved, error)) << error;
    }
    Context context;
    std::string error;
    // Failure is the expected result, and error must then carry the file name given to the load,
    // an object path, and the component with its field.
    EXPECT_FALSE(LoadLevelText(context, saved, "ui.json", error, {.editMode = true}));
    EXPECT_NE(error.find("ui.json: /objects/"), std::string::npos) << error;
    EXPECT_NE(error.find("SpecialMessage.emojis_1 is empty"), std::string::npos) << error;
}

}  // namespace
}  // namespace lr::test
