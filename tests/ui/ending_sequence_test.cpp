// The time-up banner and the result screen: order and timing of every step, the winner line, the
// rows for the roster there is, and the reset button that waits for its pop-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud_fixture.hpp"
#include "platform/core/context.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/time_up_text.hpp"

namespace lr::test {
namespace {

// Records which scenes were asked for; builds nothing.
class RecordingSceneSource final : public SceneSource {
public:
    size_t SceneCount() const override { return 2; }
    bool LoadScene(Context&, size_t index, std::string&) override {
        loads.push_back(index);
        return true;
    }
    // Keeps the requested scene indexes in call order, so a test can tell both that a load was
    // asked for and which scene it was.
    std::vector<size_t> loads;
};

int StepsOf(float seconds) {
    return static_cast<int>(seconds / UiTestWorld::kStep);
}

// Wires a result screen and a time-up banner into one test world. The raw pointers refer to
// objects in the world's scene, so they are usable only while world exists; gtest builds a new
// fixture, and with it a new world, for each test.
class EndingTest : public ::testing::Test {
protected:
    static constexpr int kRows = 3;

    void SetUp() override {
        world.context.SetSceneSource(source);
        Scene& scene = world.context.scene();
        scene.BeginLoad();  // the result screen records its layout at creation, as in a loaded level
        GameObject* root = world.Child("Ending");
        ending = root->AddComponent<EndingSequence>();
        ending->firstPlace = MakeRow(world, "FirstPlace");
        // An authored scale other than 1 lets the tests see that the pop-in ends at the scale the
        // scene gave, here 2, and not at a plain 1. The button's 1.5 serves the same check.
        ending->firstPlace->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
        for (int i = 0; i < kRows; ++i) {
            ScoreboardElement* row = MakeRow(world, "Place" + std::to_string(i + 2));
            // Home positions are y = 400, 250 and 100 for rows 0 to 2, and each row has its own
            // anchor far below, so a row that goes to another row's place fails the position
            // checks.
            row->transform().SetLocalPosition({0.0f, 400.0f - 150.0f * static_cast<float>(i), 0.0f});
            row->BG->enabled = i == 0;  // the scene's own choice for computer rows
            rows.push_back(row);
            ending->scoreBoard.emplace_back(row);
            Transform& anchor = world.Child("Offstage" + std::to_string(i), root)->transform();
            anchor.SetLocalPosition({0.0f, -1500.0f - 150.0f * static_cast<float>(i), 0.0f});
            ending->offstageAnchors.emplace_back(&anchor);
        }
        GameObject* buttonObject = world.Child("Reset", root);
        buttonObject->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
        button = buttonObject->AddComponent<UiButton>();
        ending->resetButton = button;
        ending->resultText = world.Text("Result", root);
        ending->BG = world.Image("Background", root);
        ending->ogColor_bg = {0.1f, 0.2f, 0.3f, 0.8f};
        ending->popInCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        // At a step of 0.125 these durations are 4, 6, 2, 3 and 2 frames. slideInTime must also
        // split evenly between the rows, 0.25 each here, for the times of the single rows to be
        // exact.
        ending->fadeInTime = 0.5f;
        ending->slideInTime = 0.75f;
        ending->popInTime_firstPlace = 0.25f;
        ending->popInTime_text = 0.375f;
        ending->popInTime_button = 0.25f;

        GameObject* bannerObject = world.Child("TimeUp");
        banner = bannerObject->AddComponent<TimeUpText>();
        banner->startRotation = {0.0f, 0.0f, -90.0f};
        banner->endRotation = {0.0f, 0.0f, 0.0f};
        banner->popInTime = 0.5f;
        banner->stallTime = 0.25f;
        banner->end = ending;
        scene.EndLoad();
    }
    // Sets a roster whose cash falls by 10 per id from 100, so rank order equals id order until a
    // test changes an amount. The names array limits count to six. Plays made so far are
    // discarded, which leaves later TakePlays calls with only the sounds of the action under test.
    void SetPlayers(int count) {
        std::vector<PlayerData> roster;
        const char* names[] = {"YOU", "Ada", "Bo", "Cy", "Di", "Ed"};
        for (int id = 0; id < count; ++id) {
            roster.push_back(Player(id, names[id], 100.0f - 10.0f * static_cast<float>(id)));
        }
        world.SetRoster(roster);
        world.context.RunFrame();  // starts the banner
        world.TakePlays();
    }
    // Steps until the reset button responds (or the limit), pressing it before every step.
    int StepsUntilResetResponds(int limit) {
        // The result is the number of frames run before the press that was accepted: 0 means the
        // first press worked, and -1 means that no press was accepted within the limit.
        for (int step = 0; step <= limit; ++step) {
            if (button->Click()) {
                return step;
            }
            world.context.RunFrame();
        }
        return -1;
    }

    std::shared_ptr<RecordingSceneSource> source = std::make_shared<RecordingSceneSource>();
    UiTestWorld world;
    EndingSequence* ending = nullptr;
    TimeUpText* banner = nullptr;
    UiButton* button = nullptr;
    std::vector<ScoreboardElement*> rows;
};

TEST_F(EndingTest, HiddenFromTheStart) {
    SetPlayers(4);
    EXPECT_EQ(ending->BG->color, (Color{0.0f, 0.0f, 0.0f, 0.0f}));
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(rows[i]->transform().localPosition(), ending->offstageAnchors[i]->localPosition());
        // The authored place is kept although the row already sits at its anchor; the slide needs
        // it as its destination.
        EXPECT_EQ(ending->originalPositions[i].y, 400.0f - 150.0f * static_cast<float>(i));
    }
    EXPECT_EQ(ScaleX(*ending->firstPlace), 0.0f);
    EXPECT_EQ(ScaleX(*ending->resultText), 0.0f);
    EXPECT_EQ(ScaleX(*button), 0.0f);
    EXPECT_EQ(ScaleX(*banner), 0.0f);
    EXPECT_FALSE(button->Click());
}

TEST_F(EndingTest, FourPlayersPlayEveryStepInOrderAndOnTime) {
    SetPlayers(4);
    LootrunManager::gameEnd(world.context).Invoke();
    EXPECT_EQ(world.TakePlays(), std::vector<std::string>{"TimeUp"});

    // With the fixture's times the chain is: banner full at 4, gone at 10, fade done at 14, rows
    // done at 20, first place at 22, text at 25, button at 27. Each value builds on the one
    // before, since a stage starts only when the previous one has ended.
    const int bannerShown = StepsOf(banner->popInTime);
    const int bannerGone = bannerShown + StepsOf(banner->stallTime) + StepsOf(banner->popInTime);
    const int fadeDone = bannerGone + StepsOf(ending->fadeInTime);
    const int share = StepsOf(ending->slideInTime / kRows);
    const int firstDone = fadeDone + kRows * share + StepsOf(ending->popInTime_firstPlace);
    const int textDone = firstDone + StepsOf(ending->popInTime_text);
    const int buttonDone = textDone + StepsOf(ending->popInTime_button);

    // Minus one marks an event not seen yet, so each entry keeps the first step on which it
    // happened.
    std::vector<int> arrived(kRows, -1);
    std::vector<int> leftOffstage(kRows, -1);
    int firstPlaceFull = -1;
    int textFull = -1;
    int buttonFull = -1;
    for (int step = 1; step <= buttonDone + 2; ++step) {
        world.context.RunFrame();
        if (step == bannerShown) {
            EXPECT_EQ(ScaleX(*banner), 1.0f);
        }
        if (step == bannerGone) {
            EXPECT_EQ(ScaleX(*banner), 0.0f);
            EXPECT_EQ(ending->BG->color.a, 0.0f) << "the fade starts after the banner";
        }
        if (step == fadeDone) {
            EXPECT_EQ(ending->BG->color, ending->ogColor_bg);
        }
        for (int i = 0; i < kRows; ++i) {
            const Vec3& at = rows[i]->transform().localPosition();
            if (leftOffstage[i] < 0 && !(at == ending->offstageAnchors[i]->localPosition())) {
                leftOffstage[i] = step;
            }
            if (arrived[i] < 0 && at == ending->originalPositions[i]) {
                arrived[i] = step;
            }
        }
        if (firstPlaceFull < 0 && ScaleX(*ending->firstPlace) == 2.0f) {
            firstPlaceFull = step;
        }
        if (textFull < 0 && ScaleX(*ending->resultText) == 1.0f) {
            textFull = step;
        }
        if (buttonFull < 0 && ScaleX(*button) == 1.5f) {
            buttonFull = step;
        }
    }
    // Bottom row first: row 2, then 1, then 0, each over a third of slideInTime.
    for (int order = 0; order < kRows; ++order) {
        const int row = kRows - 1 - order;
        // A row has moved one frame after its turn starts and is home at the end of the turn: row
        // 2 leaves at 15 and arrives at 16, row 1 at 17 and 18, row 0 at 19 and 20.
        EXPECT_EQ(leftOffstage[row], fadeDone + order * share + 1) << "row " << row;
        EXPECT_EQ(arrived[row], fadeDone + (order + 1) * share) << "row " << row;
    }
    EXPECT_EQ(firstPlaceFull, firstDone);
    EXPECT_EQ(textFull, textDone);
    EXPECT_EQ(buttonFull, buttonDone);
    EXPECT_EQ(ending->slideCount, kRows);
}

TEST_F(EndingTest, ResetButtonIgnoresPressesUntilItHasPoppedIn) {
    SetPlayers(4);
    LootrunManager::gameEnd(world.context).Invoke();
    const int expected = 2 * StepsOf(banner->popInTime) + StepsOf(banner->stallTime) +
                         StepsOf(ending->fadeInTime) + StepsOf(ending->slideInTime) +
                         StepsOf(ending->popInTime_firstPlace) + StepsOf(ending->popInTime_text) +
                         StepsOf(ending->popInTime_button);
    // The sum is 8 + 2 + 4 + 6 + 2 + 3 + 2 = 27 frames, the same total as buttonDone in the test
    // above, so 27 presses are refused and the next one counts.
    EXPECT_EQ(StepsUntilResetResponds(100), expected);
    EXPECT_TRUE(source->loads.empty()) << "the launcher loads at the end of the frame";
    world.context.RunFrame();
    EXPECT_EQ(source->loads, std::vector<size_t>{0});
}

TEST_F(EndingTest, WinnerLineAndRows) {
    struct Case {
        float youCash;
        const char* line;
        int winnerId;
    };
    const std::vector<Case> cases = {{500.0f, "YOU WIN!", 0}, {0.0f, "Ada WINS!", 1}};
    for (const Case& c : cases) {
        SetPlayers(4);
        // Index 0 is the human because SetPlayers adds the ids in order. 500 puts YOU first; 0
        // puts YOU last and leaves Ada in front with 90.
        world.manager->playerDataList[0].cashCount = c.youCash;
        ending->InitEndingSequence();
        EXPECT_EQ(ending->resultText->text, c.line);
        EXPECT_EQ(ending->resultText->color, ColorSet(c.winnerId).availableUnitColor);
        EXPECT_EQ(ending->firstPlace->placement->text, "#1");
        EXPECT_EQ(ending->firstPlace->nameDisplay->text, c.winnerId == 0 ? "YOU" : "Ada");
        for (int i = 0; i < kRows; ++i) {
            EXPECT_EQ(rows[i]->placement->text, "#" + std::to_string(i + 2));
        }
    }
}

TEST_F(EndingTest, HumanRowShowsItsBackgroundOthersKeepTheirs) {
    SetPlayers(4);
    // The places are then Ada 90, Bo 80, YOU 75, Cy 70. Row 1 was authored with its background
    // off, so finding it on shows that the sequence enabled it.
    world.manager->playerDataList[0].cashCount = 75.0f;  // third place: row 1
    ending->InitEndingSequence();
    ASSERT_EQ(rows[1]->nameDisplay->text, "YOU");
    EXPECT_TRUE(rows[1]->BG->enabled);
    EXPECT_EQ(rows[1]->BG->color, rows[1]->bgColors[ScoreboardElement::kHumanRowColor]);
    EXPECT_TRUE(rows[0]->BG->enabled) << "as authored";
    EXPECT_FALSE(rows[2]->BG->enabled) << "as authored";
    for (const int computer : {0, 2}) {
        EXPECT_EQ(rows[computer]->BG->color, rows[computer]->bgColors[ScoreboardElement::kComputerRowColor]);
    }
}

TEST_F(EndingTest, RowsWithoutAPlayerStayHiddenAndTheSlideUsesTheRest) {
    struct Case {
        int players;
        int shownRows;
    };
    // Fewer players than rows (the level had fewer start positions), one player, more players.
    const std::vector<Case> cases = {{2, 1}, {1, 0}, {6, 3}};
    for (const Case& c : cases) {
        SetPlayers(c.players);
        ending->slideCount = 0;
        ending->InitEndingSequence();
        EXPECT_EQ(ending->shownRows(), c.shownRows);
        // Fade, slide and first-place pop-in take 4 + 6 + 2 = 12 frames when at least one row is
        // shown, since the shown rows share the whole slideInTime, and 4 + 2 = 6 frames when there
        // is none.
        const int done = StepsOf(ending->fadeInTime) +
                         StepsOf(ending->slideInTime > 0 && c.shownRows > 0 ? ending->slideInTime : 0.0f) +
                         StepsOf(ending->popInTime_firstPlace);
        world.context.RunFrames(static_cast<uint64_t>(done));
        EXPECT_EQ(ScaleX(*ending->firstPlace), 2.0f) << c.players << " players";
        for (int i = 0; i < kRows; ++i) {
            const bool shown = i < c.shownRows;
            EXPECT_EQ(rows[i]->gameObject().activeSelf(), shown) << c.players << " players, row " << i;
            if (shown) {
                EXPECT_EQ(rows[i]->transform().localPosition(), ending->originalPositions[i]);
            } else {
                EXPECT_EQ(rows[i]->transform().localPosition(), ending->offstageAnchors[i]->localPosition());
            }
        }
        // Lets the text and button pop-ins finish, so that no stage of this case is still running
        // when the next one starts.
        world.context.RunFrames(
            static_cast<uint64_t>(StepsOf(ending->popInTime_text) + StepsOf(ending->popInTime_button)));
        // Put the screen back for the next case.
        for (int i = 0; i < kRows; ++i) {
            rows[i]->gameObject().SetActive(true);
            rows[i]->transform().SetLocalPosition(ending->offstageAnchors[i]->localPosition());
        }
        ending->firstPlace->transform().SetLocalScale({});
    }
}

TEST_F(EndingTest, BannerTwistsInWithItsSound) {
    SetPlayers(2);
    banner->PopIn();
    EXPECT_EQ(world.TakePlays(), std::vector<std::string>{"TimeUp"});
    world.context.RunFrames(static_cast<uint64_t>(StepsOf(banner->popInTime) / 2));
    EXPECT_FLOAT_EQ(ScaleX(*banner), 0.5f);
    // Half way between -90 and 0 degrees about z.
    const Vec3 right = banner->transform().localRotation() * Vec3{1.0f, 0.0f, 0.0f};
    const Vec3 expected = Quat::Euler({0.0f, 0.0f, -45.0f}) * Vec3{1.0f, 0.0f, 0.0f};
    EXPECT_NEAR(right.x, expected.x, 1e-5f);
    EXPECT_NEAR(right.y, expected.y, 1e-5f);
    // The sign pins the direction on its own: a twist coming from +90 degrees would give a
    // positive y here.
    EXPECT_LT(right.y, 0.0f);
}

}  // namespace
}  // namespace lr::test
