// The reward message: grading, texts and colours, the emoji burst, the rainbow and the linger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "hud_fixture.hpp"
#include "support/simple_rotation.hpp"
#include "ui/pop_up_emoji.hpp"
#include "ui/special_message.hpp"

namespace lr::test {
namespace {

// Drives a reward message through pop-in, linger and vanish in fixed steps of 0.125 s and checks
// what is shown or heard at given steps. The fixture authors a message with five levels and five
// emojis, ties it to the interface and runs one frame; a test then calls PopInMessage or banks
// cash through world.Bank. The tests watch emojiIdx, which moves on with each emoji of a burst, to
// learn when one appeared. The expected step counts rest on the authored times being whole
// multiples of the step.
constexpr int kLevels = 5;

class SpecialMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetRoster({Player(0, "YOU", 0.0f)});
        GameObject* root = world.Child("Message");
        message = root->AddComponent<SpecialMessage>();
        message->display = world.Text("Display", root);
        message->scoreRange = {100.0f, 500.0f};
        for (int i = 0; i < kLevels; ++i) {
            message->messages.push_back("Level" + std::to_string(i));
            message->colors.push_back(Shade(0.2f * static_cast<float>(i)));
        }
        // Red falls from 1 to 0 along the gradient, which lets the flash test detect movement from
        // the red channel alone.
        message->rainbow.colorKeys = {{Color{1, 0, 0, 1}, 0.0f}, {Color{0, 0, 1, 1}, 1.0f}};
        message->rainbow.alphaKeys = {{1.0f, 0.0f}, {1.0f, 1.0f}};
        message->rainbowFlashSpeed = 1.0f;
        message->appearTime = 0.25f;  // two steps
        // At 0.125 s a step the linger takes 8 steps and the vanish 2, so a message is gone after
        // 2 + 8 + 2 = 12 steps.
        message->lingerTime = 1.0f;
        message->vanishTime = 0.25f;
        message->emojiDelayTime = 0.125f;  // first emoji one step after the pop-in, then every two
        message->popInCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        message->gameUI = hud.ui;
        // The two placement ranges lie on opposite sides of x = 0, so the sign of an emoji's x
        // tells which side it was given.
        message->minMaxWidth_0 = {-400.0f, -300.0f};
        message->minMaxHeight_0 = {0.0f, 100.0f};
        message->minMaxWidth_1 = {300.0f, 400.0f};
        message->minMaxHeight_1 = {200.0f, 300.0f};
        message->minMaxRotationSpeed = {90.0f, 180.0f};
        // The last sprite of each set is one the tests expect not to be picked, hence the names
        // ending in never.
        message->emojis_0 = {"low_a", "low_b", "low_never"};
        message->emojis_1 = {"mid_a", "mid_never"};
        message->emojis_2 = {"high_a", "high_b", "high_never"};
        for (int i = 0; i < kLevels; ++i) {
            GameObject* obj = world.Child("Emoji" + std::to_string(i), root);
            auto* emoji = obj->AddComponent<PopUpEmoji>();
            emoji->icon = world.Image("Icon", obj);
            emoji->rotator = obj->AddComponent<SimpleRotation>();
            emoji->rotator->rotateTr = &emoji->icon->transform();
            emoji->popInTime = 0.25f;
            emoji->popOutTime = 0.25f;
            emoji->popInCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
            emojis.push_back(emoji);
            message->emojis.emplace_back(emoji);
        }
        hud.ui->specialMessage = message;
        world.context.RunFrame();  // starts everything
        // Drops clips recorded during the first frame, so later counts hold only the sounds of the
        // test itself.
        world.TakePlays();
    }
    void Steps(int n) { world.context.RunFrames(static_cast<uint64_t>(n)); }
    // Runs until the message has vanished, recording each emoji as it shows.
    void RunMessage(std::vector<PopUpEmoji*>* shown = nullptr, int maxSteps = 40) {
        // Call after PopInMessage, so that seen starts from the new message's index. The loop runs
        // all maxSteps steps and notes at most one emoji per step, which fits a burst that spaces
        // them two steps apart.
        int seen = message->emojiIdx;
        for (int i = 0; i < maxSteps; ++i) {
            Steps(1);
            if (shown != nullptr && message->emojiIdx != seen) {
                shown->push_back(emojis[static_cast<size_t>(message->emojiIdx - 1)]);
            }
            seen = message->emojiIdx;
        }
    }
    static int Count(const std::vector<std::string>& plays, const std::string& clip) {
        return static_cast<int>(std::count(plays.begin(), plays.end(), clip));
    }

    UiTestWorld world;
    // Built from world, so it must be declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    Hud hud{world, 0};
    SpecialMessage* message = nullptr;
    std::vector<PopUpEmoji*> emojis;
};

TEST_F(SpecialMessageTest, RewardLevelsForAHundredToFiveHundred) {
    struct Case {
        float score;
        int level;
    };
    // p x 4 with p = (score - 100) / 400; exact halves go to the even level.
    const std::vector<Case> cases = {{100, 0}, {150, 0}, {250, 2}, {350, 2}, {450, 4},
                                     {500, 4}, {900, 4}, {50, 0},  {200, 1}, {400, 3}};
    // For 250, p is 0.375 and p x 4 is 1.5, which goes up to 2; for 350 it is 2.5, which goes down
    // to 2. Scores outside the range hold at its ends: 50 gives 0 and 900 gives 4.
    for (const Case& c : cases) {
        EXPECT_EQ(message->RewardLevel(c.score), c.level) << c.score;
    }
    message->scoreRange = {300.0f, 300.0f};
    EXPECT_EQ(message->RewardLevel(1000.0f), 0) << "an empty range grades everything lowest";
}

TEST_F(SpecialMessageTest, EachLevelShowsItsTextEmojisIconSetAndOneCheer) {
    struct Case {
        float score;
        int level;
        int emojiCount;
        std::set<std::string> icons;  // the set's sprites that may be chosen
        const char* cheer;            // nullptr: no cheer
    };
    const std::set<std::string> low = {"low_a", "low_b"};
    const std::set<std::string> mid = {"mid_a"};
    const std::set<std::string> high = {"high_a", "high_b"};
    // A burst has as many emojis as its level, but at least one; levels 0 and 1 share the low set,
    // 3 and 4 the high one.
    const std::vector<Case> cases = {
        {100, 0, 1, low, nullptr},    {200, 1, 1, low, "Cheer_1"},  {250, 2, 2, mid, "Cheer_2"},
        {400, 3, 3, high, "Cheer_3"}, {500, 4, 4, high, "Cheer_4"},
    };
    for (const Case& c : cases) {
        message->PopInMessage(c.score);
        EXPECT_EQ(message->display->text, message->messages[static_cast<size_t>(c.level)]) << c.score;
        EXPECT_EQ(message->display->color, message->colors[static_cast<size_t>(c.level)]) << c.score;
        std::vector<PopUpEmoji*> shown;
        RunMessage(&shown);
        const std::vector<std::string> plays = world.TakePlays();
        EXPECT_EQ(static_cast<int>(shown.size()), c.emojiCount) << c.score;
        for (const PopUpEmoji* e : shown) {
            EXPECT_TRUE(c.icons.count(e->icon->sprite) == 1) << c.score << ": " << e->icon->sprite;
            const float spin = std::fabs(e->rotator->speed);
            EXPECT_TRUE(spin >= message->minMaxRotationSpeed.x && spin <= message->minMaxRotationSpeed.y)
                << spin;
        }
        EXPECT_EQ(Count(plays, "CashOut"), 1) << c.score;
        for (const char* cheer : {"Cheer_1", "Cheer_2", "Cheer_3", "Cheer_4"}) {
            const bool expected = c.cheer != nullptr && std::string(c.cheer) == cheer;
            EXPECT_EQ(Count(plays, cheer), expected ? 1 : 0) << c.score << " " << cheer;
        }
    }
}

TEST_F(SpecialMessageTest, CheerPlaysWithTheFirstEmoji) {
    message->PopInMessage(400.0f);
    int emojiStep = -1;
    int cheerStep = -1;
    for (int step = 1; step <= 20 && (emojiStep < 0 || cheerStep < 0); ++step) {
        Steps(1);
        if (emojiStep < 0 && message->emojiIdx > 0) {
            emojiStep = step;
        }
        // Taking the plays empties the recorder, so a hit dates the cheer to this very step.
        const std::vector<std::string> plays = world.TakePlays();
        if (cheerStep < 0 && Count(plays, "Cheer_3") > 0) {
            cheerStep = step;
        }
    }
    // Without this check, two events that never happened would both be -1 and compare as equal.
    EXPECT_GT(emojiStep, 0);
    EXPECT_EQ(cheerStep, emojiStep);
}

TEST_F(SpecialMessageTest, SidesAlternateWithinAndAcrossMessages) {
    std::vector<PopUpEmoji*> shown;
    std::vector<int> sides;
    // The bursts hold 3, 1 and 2 emojis. If the alternation restarted with each message, the
    // second burst would open on the side where the first one opened and also ended, and the
    // comparison below would fail.
    for (const float score : {400.0f, 200.0f, 250.0f}) {
        message->PopInMessage(score);
        shown.clear();
        int seen = 0;
        for (int i = 0; i < 40; ++i) {
            Steps(1);
            if (message->emojiIdx != seen) {
                seen = message->emojiIdx;
                // Read the position as it is placed: the same emojis are used again later.
                sides.push_back(
                    emojis[static_cast<size_t>(seen - 1)]->transform().localPosition().x < 0.0f ? 0 : 1);
            }
        }
    }
    ASSERT_EQ(sides.size(), 6u);  // 3 + 1 + 2 emojis
    for (size_t i = 1; i < sides.size(); ++i) {
        EXPECT_NE(sides[i], sides[i - 1]) << "emoji " << i;
    }
}

TEST_F(SpecialMessageTest, TopLevelFlashesUntilTheMessageHasVanished) {
    message->PopInMessage(500.0f);
    EXPECT_TRUE(message->flashing);
    std::set<float> reds;
    // Six steps stay within pop-in and linger, 2 + 8 steps, so the text is still up while it is
    // sampled.
    for (int i = 0; i < 6; ++i) {
        Steps(1);
        reds.insert(message->display->color.r);
    }
    EXPECT_GT(reds.size(), 1u) << "the text sweeps through the rainbow";
    RunMessage();
    EXPECT_FALSE(message->flashing);
    const Color settled = message->display->color;
    Steps(3);
    EXPECT_EQ(message->display->color, settled);

    message->PopInMessage(350.0f);
    EXPECT_FALSE(message->flashing) << "only the top level flashes";
}

TEST_F(SpecialMessageTest, SecondMessageDuringPopInCountsTheCashOnce) {
    world.Bank(200.0f);
    ASSERT_EQ(message->rewardLevel, 1);
    Steps(1);
    world.Bank(300.0f);
    // Collects the handle values of count-ups started after this point; a second value would mean
    // that both messages counted the cash in.
    std::set<int32_t> countUps;
    const int32_t before = hud.ui->cashTween.unwrapValue();
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        if (hud.ui->cashTween.unwrapValue() != before) {
            countUps.insert(hud.ui->cashTween.unwrapValue());
        }
        // i == 9 is the eleventh step since the first banking. The first linger would have ended
        // at step 2 + 8 = 10; the second message started one step later, so its linger ends only
        // now and the counter has not moved yet.
        if (i == 9) {
            // Had the first message lingered, its count-up would have taken its first step here.
            EXPECT_EQ(hud.cash->text, "$0");
        }
    }
    EXPECT_EQ(countUps.size(), 1u);
    EXPECT_EQ(hud.cash->text, "$500");
}

TEST_F(SpecialMessageTest, CounterWaitsForTheLingerOnlyForLargeSums) {
    world.Bank(60.0f);  // below the minimum: counted at once
    Steps(Hud::kPulseSteps);
    EXPECT_EQ(hud.cash->text, "$60");
    EXPECT_EQ(message->display->text, "") << "no message for a small sum";

    world.Bank(100.0f);            // the minimum: the message counts it in after lingering
    const int lingerEnds = 2 + 8;  // pop-in and linger, in steps
    Steps(lingerEnds - 1);
    EXPECT_EQ(hud.cash->text, "$60");
    Steps(1 + Hud::kPulseSteps);
    EXPECT_EQ(hud.cash->text, "$160");
}

TEST_F(SpecialMessageTest, ShortLingerLeavesLateEmojisShown) {
    // Pop-in ends at step 2, the linger at 4 and the vanish at 12, with emojis due at steps 3, 5,
    // 7 and 9: only the first comes before the linger ends.
    message->lingerTime = 0.25f;  // the four-emoji burst needs seven steps
    message->vanishTime = 1.0f;
    message->PopInMessage(500.0f);
    std::vector<PopUpEmoji*> shown;
    RunMessage(&shown);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(message->activeEmojis.empty());
    // Emojis shown before the linger ended popped out; those spawned during the vanish stay.
    EXPECT_EQ(ScaleX(*shown.front()), 0.0f);
    EXPECT_EQ(ScaleX(*shown.back()), 1.0f);
    // The next message hides nothing it did not show itself, and uses the emojis again.
    message->PopInMessage(150.0f);
    EXPECT_EQ(ScaleX(*shown.back()), 1.0f);
}

TEST_F(SpecialMessageTest, IncompleteAuthoringIsReportedAndNeverReadPast) {
    EXPECT_EQ(message->ValidationError(), "");
    message->emojis_1.clear();
    EXPECT_NE(message->ValidationError().find("emojis_1"), std::string::npos);
    // Two colours for five messages leave levels 2 to 4 without a colour of their own, and the
    // scores below reach levels 2, 4 and 0.
    message->colors.resize(2);
    message->emojis.clear();
    message->emojis_0.clear();
    message->emojis_2.clear();
    // At run time the gaps fall back instead of reading outside the lists.
    for (const float score : {250.0f, 500.0f, 100.0f}) {
        message->PopInMessage(score);
        RunMessage();
    }
    EXPECT_EQ(message->emojiIdx, 1) << "the single emoji of a level-0-style burst had nothing to show";
    message->colors.clear();
    EXPECT_NE(message->ValidationError().find("colors"), std::string::npos);
    message->messages.clear();
    EXPECT_NE(message->ValidationError().find("messages"), std::string::npos);
    // With five messages 300 would grade as 2, since (300 - 100) / 400 x 4 = 2; with none left the
    // grade must fall back to 0.
    EXPECT_EQ(message->RewardLevel(300.0f), 0);
    message->PopInMessage(300.0f);
    EXPECT_EQ(message->display->text, "");
}

}  // namespace
}  // namespace lr::test
