// The HUD: counters that count to their targets, the pending-cash label, the live scoreboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.hpp"
#include "support/cash_text.hpp"

namespace lr::test {
namespace {

class HudTest : public ::testing::Test {
protected:
    // Starts from a single human without cash, so the counters begin at 0, and drops the sounds of
    // the start so that tests see only their own.
    void SetUp() override {
        world.SetRoster({Player(0, "YOU", 0.0f)});
        world.context.RunFrame();  // starts the HUD
        world.TakePlays();
    }
    void Steps(int n) { world.context.RunFrames(static_cast<uint64_t>(n)); }

    UiTestWorld world;
    // Built from world, so it has to be declared after it: members are initialised in the order of
    // declaration.
    Hud hud{world, 1};
};

TEST_F(HudTest, StartShowsTotalsHidesTheLabelAndTintsTheIcon) {
    EXPECT_EQ(hud.cash->text, "$0");
    EXPECT_EQ(hud.guys->text, "0");
    EXPECT_EQ(hud.timer->text, "01:00");  // the manager's default level time, clock not started
    EXPECT_EQ(ScaleX(*hud.label), 0.0f);
    EXPECT_EQ(hud.icon->color, world.leader->playerColor.availableUnitColor);
}

TEST_F(HudTest, ClockMovesOnlyWhileTheLevelRuns) {
    // The timer counts the time used: 30.5 of 60 seconds leaves at most 29.5, which shows as 00:29
    // with the fraction dropped.
    world.manager->timer = 30.5f;
    Steps(1);
    EXPECT_EQ(hud.timer->text, "01:00") << "before the first touch the clock text stays";
    LootrunManager::levelInProgress(world.context) = true;
    Steps(1);
    EXPECT_EQ(hud.timer->text, "00:29");
}

TEST_F(HudTest, FirstCrowdUpdateCountsUpFromZero) {
    world.SetCrowd(6);
    LootrunManager::playerGetsGuy(world.context).Invoke(6);
    std::vector<std::string> shown;
    for (int i = 0; i < Hud::kPulseSteps; ++i) {
        Steps(1);
        shown.push_back(hud.guys->text);
    }
    // t = k/6 of the way from 0 to 6: whole steps 1 to 6.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(ScaleX(*hud.guys), 1.0f) << "the pulse ends at rest";
}

TEST_F(HudTest, CountFromTenToThirteenSendsTiesToTheEvenNeighbour) {
    world.Bank(10.0f);
    // The first count must finish before the next Bank, or the second one would not run from 10.
    Steps(Hud::kPulseSteps);
    ASSERT_EQ(hud.cash->text, "$10");

    world.Bank(3.0f);
    struct Frame {
        const char* raw;  // 10 + 3t at t = k/6
        const char* shown;
    };
    // Ties go to the even number: 10.5 shows 10, while 11.5 and 12.5 both show 12, so $12 stays
    // for three steps. Rounding halves up would show $11 at the first step and $13 at the fifth.
    const std::vector<Frame> frames = {{"10.5", "$10"}, {"11", "$11"},   {"11.5", "$12"},
                                       {"12", "$12"},   {"12.5", "$12"}, {"13", "$13"}};
    for (const Frame& f : frames) {
        Steps(1);
        EXPECT_EQ(hud.cash->text, f.shown) << "at " << f.raw;
    }
}

TEST_F(HudTest, CashCounterPulsesAndTheLabelFliesIntoIt) {
    world.Collect(40.0f);
    // Lets the pop-in finish, so the label is at full scale when Bank sends it off.
    Steps(Hud::kPulseSteps);
    world.Bank(40.0f);
    Steps(Hud::kPulseSteps / 2);  // half way: pulse at its peak, label half way there
    EXPECT_FLOAT_EQ(ScaleX(*hud.cash), 1.5f);
    // From (0, -100, 0) to (300, 800, 0) the half-way point is (150, 350, 0).
    const Vec3 midway = Hud::kLabelHome + (Hud::kAnchorAt - Hud::kLabelHome) * 0.5f;
    EXPECT_TRUE(ApproxEqual(hud.label->transform().localPosition(), midway));
    EXPECT_FLOAT_EQ(ScaleX(*hud.label), 0.5f);
    Steps(Hud::kPulseSteps / 2);
    EXPECT_EQ(hud.cash->text, "$40");
    EXPECT_EQ(ScaleX(*hud.cash), 1.0f);
    EXPECT_EQ(ScaleX(*hud.label), 0.0f);
}

TEST_F(HudTest, QuickCollectionsPopInThenPulseWithTheRunningTotal) {
    world.Collect(150.0f);
    EXPECT_EQ(hud.label->text, "+$150");
    EXPECT_EQ(hud.label->color, Hud::kGain);
    Steps(Hud::kPulseSteps / 2);
    EXPECT_FLOAT_EQ(ScaleX(*hud.label), 0.5f) << "the first collection pops in along popInCurve";

    // Collect takes the new pending total, not an addition: 150 followed by 220 shows +$220, not
    // +$370.
    world.Collect(220.0f);  // the first label tween is still running
    EXPECT_EQ(hud.label->text, "+$220");
    Steps(Hud::kPulseSteps / 2);
    EXPECT_FLOAT_EQ(ScaleX(*hud.label), 1.5f) << "a later collection pulses the shown label";
    EXPECT_EQ(world.TakePlays(), (std::vector<std::string>{"ItemGet", "ItemGet"}));
}

TEST_F(HudTest, LouderSoundForLargerPendingSums) {
    // The sound's volume value is the pending sum over 1000, limited to [0, 1].
    SoundManager* sounds = SoundManager::instance(world.context);
    ASSERT_NE(sounds, nullptr);
    // A straight curve from 0 to 1 with limits 0 and 1 makes the recorded volume equal the value
    // the HUD passed in, so the check below reads that value directly.
    for (SoundData& d : sounds->soundData) {
        d.volumeCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        d.minVolume = 0.0f;
        d.maxVolume = 1.0f;
    }
    NullAudioBackend* recorder = Audio::Of(world.context).recorder();
    ASSERT_NE(recorder, nullptr);
    // The amounts rise because the sound plays only when the pending total grows. The expected
    // volumes are 0.25, 0.5 and, for 2500, 1 after limiting.
    for (const float pending : {250.0f, 500.0f, 2500.0f}) {
        world.Collect(pending);
        ASSERT_FALSE(recorder->plays().empty());
        EXPECT_FLOAT_EQ(recorder->plays().back().volume, Clamp01(pending / 1000.0f)) << pending;
    }
}

TEST_F(HudTest, PurchasePendingIsNegativeSilentAndCountsDown) {
    world.Bank(400.0f);
    Steps(Hud::kPulseSteps);
    world.TakePlays();

    world.Collect(-150.0f);
    EXPECT_EQ(hud.label->text, "$-150");
    EXPECT_EQ(hud.label->color, Hud::kLoss);
    EXPECT_TRUE(world.TakePlays().empty()) << "the pending total did not grow";

    Steps(Hud::kPulseSteps);
    world.Bank(-150.0f);
    // One of six steps from 400 towards 250 gives about 375, so a text still at $400 would mean
    // that the count down has not begun.
    Steps(1);
    const std::string first = hud.cash->text;
    Steps(Hud::kPulseSteps - 1);
    EXPECT_NE(first, "$400");
    EXPECT_EQ(hud.cash->text, "$250");
}

TEST_F(HudTest, CollectionDuringCountUpJumpsToTheTarget) {
    world.Collect(100.0f);
    Steps(Hud::kPulseSteps);
    world.Bank(100.0f);
    // Two of six steps show about $33, so the next collection arrives while the count is still
    // running.
    Steps(2);
    ASSERT_NE(hud.cash->text, "$100") << "still counting";

    world.Collect(30.0f);
    EXPECT_EQ(hud.cash->text, "$100") << "the counter shows its target at once";
    EXPECT_EQ(hud.label->text, "+$30") << "the label shows only the new pending amount";
    EXPECT_EQ(ScaleX(*hud.label), 0.0f) << "already active: the pulse replaces the pop-in";
    // Running on for a whole count shows that the interrupted one does not continue and overwrite
    // the target.
    Steps(Hud::kPulseSteps);
    EXPECT_EQ(hud.cash->text, "$100");
    EXPECT_TRUE(hud.ui->addedCashActive);
}

TEST_F(HudTest, HidesAtTheEndOfTheLevel) {
    LootrunManager::gameEnd(world.context).Invoke();
    EXPECT_FALSE(hud.ui->gameObject().activeSelf());
}

// Has no Hud member, since the tests need different row counts or only loose rows.
class ScoreboardTest : public ::testing::Test {
protected:
    UiTestWorld world;
};

TEST_F(ScoreboardTest, RowsShowRankNameCashAndTheHumanBackground) {
    Hud hud(world, 3);
    // The roster is not in cash order, so the rows match only if they are ranked: Ada 120, YOU 80,
    // Bo 10.
    world.SetRoster({Player(0, "YOU", 80.0f), Player(1, "Ada", 120.0f), Player(2, "Bo", 10.0f)});
    world.context.RunFrame();

    struct Row {
        const char* rank;
        const char* name;
        float cash;
        int id;
    };
    const std::vector<Row> expected = {
        {"#1", "Ada", 120.0f, 1}, {"#2", "YOU", 80.0f, 0}, {"#3", "Bo", 10.0f, 2}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const ScoreboardElement& row = *hud.rows[i];
        const PlayerColor colors = ColorSet(expected[i].id);
        EXPECT_EQ(row.placement->text, expected[i].rank);
        EXPECT_EQ(row.nameDisplay->text, expected[i].name);
        EXPECT_EQ(row.cashCount->text, CashText(expected[i].cash));
        EXPECT_EQ(row.cashCount->color, colors.occupiedUnitColor);
        EXPECT_EQ(row.placement->color, colors.availableUnitColor);
        EXPECT_EQ(row.nameDisplay->color, colors.availableUnitColor);
        const size_t bg =
            expected[i].id == 0 ? ScoreboardElement::kHumanRowColor : ScoreboardElement::kComputerRowColor;
        EXPECT_EQ(row.BG->color, row.bgColors[bg]) << expected[i].name;
    }

    // A computer player's cash change re-ranks the rows.
    world.manager->playerDataList[2].cashCount = 500.0f;
    LootrunManager::changeCashAmount(world.context).Invoke(2);
    EXPECT_EQ(hud.rows[0]->nameDisplay->text, "Bo");
    EXPECT_EQ(hud.rows[2]->nameDisplay->text, "YOU");
    EXPECT_EQ(hud.rows[2]->BG->color, hud.rows[2]->bgColors[ScoreboardElement::kHumanRowColor]);
}

TEST_F(ScoreboardTest, RowsWithoutAPlayerStayHidden) {
    // Authored for four players, but the level only had start positions for two.
    Hud hud(world, 4);
    world.SetRoster({Player(0, "YOU", 0.0f), Player(1, "Ada", 5.0f)});
    world.context.RunFrame();
    for (size_t i = 0; i < hud.rows.size(); ++i) {
        EXPECT_EQ(hud.rows[i]->gameObject().activeSelf(), i < 2) << "row " << i;
    }
    // Ada's 5 beats the human's 0, so YOU lands in the last row that is shown.
    EXPECT_EQ(hud.rows[1]->nameDisplay->text, "YOU");
}

TEST_F(ScoreboardTest, EndingModeEnablesOnlyTheHumanBackground) {
    ScoreboardElement* human = MakeRow(world, "Human");
    ScoreboardElement* computer = MakeRow(world, "Computer");
    for (ScoreboardElement* row : {human, computer}) {
        row->BG->enabled = false;
    }
    human->UpdateScoreboardElement(1, Player(0, "YOU", 1.0f), false);
    EXPECT_FALSE(human->BG->enabled) << "the live scoreboard leaves the background as authored";
    // The first argument is the place counted from zero, where 0 shows #1, and the last one
    // selects the ending mode. In that mode the human's row turns its background on, while the
    // computer's row stays off even in first place.
    human->UpdateScoreboardElement(1, Player(0, "YOU", 1.0f), true);
    computer->UpdateScoreboardElement(0, Player(3, "Cy", 2.0f), true);
    EXPECT_TRUE(human->BG->enabled);
    EXPECT_FALSE(computer->BG->enabled);
}

TEST_F(ScoreboardTest, TooFewBackgroundColoursAreReportedAndNeverRead) {
    ScoreboardElement* row = MakeRow(world, "Row");
    row->bgColors.resize(1);
    EXPECT_NE(row->ValidationError().find("bgColors"), std::string::npos);
    const Color before = row->BG->color;
    // With a single colour left, the update skips the background but still fills in the placement,
    // so a wrongly authored row remains readable.
    row->UpdateScoreboardElement(0, Player(0, "YOU", 1.0f), false);
    EXPECT_EQ(row->BG->color, before);
    EXPECT_EQ(row->placement->text, "#1");
}

}  // namespace
}  // namespace lr::test
