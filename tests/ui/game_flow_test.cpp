// The whole flow of two levels, headless at a fixed step: launcher, game scene, first touch, level
// end, banner, result screen, reset, launcher, and a fresh game scene. The scenes are built in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "city/grid_placer.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "support/object_pool.hpp"
#include "support/sound_manager.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/game_launcher.hpp"
#include "ui/in_game_ui.hpp"
#include "ui/main_canvas.hpp"
#include "ui/pop_up_emoji.hpp"
#include "ui/special_message.hpp"
#include "ui/time_up_text.hpp"
#include "ui/tutorial.hpp"

namespace lr {
namespace {

constexpr int kPlayers = 4;
// The first clock text, 00:03, comes from this value. The level must also last long enough for the
// human's cash to be banked and counted up before the HUD hides.
constexpr float kLevelTime = 3.0f;

// Gives each player index its own shade, from 0.2 for player 0 to 0.8 for player 3, so a colour
// taken from the wrong player can be told apart.
PlayerColor Colors(int i) {
    const float v = 0.2f * static_cast<float>(i + 1);
    return {"Set" + std::to_string(i), {v, 0, 0, 1}, {0, v, 0, 1}, {0, 0, v, 1}};
}

// Position 0: the launcher. Position 1: a small game scene with four players and the whole interface.
class FlowScenes final : public SceneSource {
public:
    size_t SceneCount() const override { return 2; }
    // Builds the requested scene between BeginLoad and EndLoad. Both return paths call EndLoad,
    // the refused one too, so an unknown index does not leave the scene in its loading state.
    bool LoadScene(Context& context, size_t index, std::string& error) override {
        Scene& scene = context.scene();
        scene.BeginLoad();
        if (index == GameLauncher::kLauncherScene) {
            scene.CreateObject("Launcher")->AddComponent<GameLauncher>();
        } else if (index == GameLauncher::kGameScene) {
            BuildGame(scene);
        } else {
            error = "no such scene";
            scene.EndLoad();
            return false;
        }
        scene.EndLoad();
        return true;
    }

private:
    static UiText* Text(Scene& s, const char* name, GameObject* parent) {
        return s.CreateObject(name, &parent->transform())->AddComponent<UiText>();
    }
    static UiImage* Image(Scene& s, const char* name, GameObject* parent) {
        return s.CreateObject(name, &parent->transform())->AddComponent<UiImage>();
    }
    static ScoreboardElement* Row(Scene& s, const std::string& name, GameObject* parent, float y) {
        GameObject* obj = s.CreateObject(name, &parent->transform());
        obj->transform().SetLocalPosition({0.0f, y, 0.0f});
        auto* row = obj->AddComponent<ScoreboardElement>();
        row->BG = Image(s, "BG", obj);
        row->cashCount = Text(s, "Cash", obj);
        row->placement = Text(s, "Placement", obj);
        row->nameDisplay = Text(s, "Name", obj);
        row->bgColors = {Color{0.3f, 0.3f, 0.3f, 1}, Color{1, 1, 0, 1}};
        return row;
    }

    // Creates the scene in order of dependency: templates, sounds and pool, then the start
    // positions and the human leader, then the manager that refers to them, and last the canvas
    // with its screens. A pointer handed to one object needs its target created further up. The
    // function runs once per load of the game scene and keeps no state of its own between levels.
    static void BuildGame(Scene& s) {
        auto member = s.CreatePrototype("CrowdMember");
        member->AddComponent<CrowdEntity>();
        // Registered by name, because FindTemplate further down looks the prototypes up by these
        // keys.
        s.templates()["CrowdMember"] = member;
        auto computer = s.CreatePrototype("Computer");
        computer->AddComponent<CrowdLeader>()->startingCount = 2;
        s.templates()["Computer"] = computer;
        s.templates()["CirclePoint"] = s.CreatePrototype("CirclePoint");

        auto* sounds = s.CreateObject("Sounds")->AddComponent<SoundManager>();
        for (const std::string_view name : EnumNames<SoundEffect>::names) {
            SoundData record;
            record.clip = std::string(name);
            // The size is read before the push, so the records get 0, 1, 2 and so on. This pairs
            // each name with its own effect only as long as the enum values run from 0 in the
            // order of names.
            record.effect = static_cast<SoundEffect>(sounds->soundData.size());
            sounds->soundData.push_back(record);
        }
        auto* pool = s.CreateObject("Pool")->AddComponent<ObjectPool>();
        // One slot per enum name, so the enum value can serve as the index; only the CirclePoint
        // slot is given a template here.
        pool->normalObjects.resize(EnumNames<NormalObject>::names.size());
        pool->normalObjects[static_cast<size_t>(NormalObject::CirclePoint)] = s.FindTemplate("CirclePoint");

        GameObject* grid = s.CreateObject("StartPositions");
        auto* placer = grid->AddComponent<GridPlacer>();
        // One marker per player, at x = 0, 10, 20 and 30. PlayLevel expects a full result screen,
        // so all four players need a start position.
        for (int i = 0; i < kPlayers; ++i) {
            GameObject* marker = s.CreateObject("Start" + std::to_string(i), &grid->transform());
            marker->transform().SetLocalPosition({10.0f * static_cast<float>(i), 0.0f, 0.0f});
            placer->gridObjects.emplace_back(marker);
        }
        auto* human = s.CreateObject("Player")->AddComponent<CrowdLeader>();
        human->startingCount = 3;

        auto* manager = s.CreateObject("Manager")->AddComponent<LootrunManager>();
        manager->levelTime = kLevelTime;
        manager->playerCount = kPlayers;
        manager->playerCashAddDelay = 0.25f;
        // Three names for the three computer players. Which player gets which name is read from
        // the roster in PlayLevel, not assumed.
        manager->nameList.possibleNames = {"Ada", "Bo", "Cy"};
        // The human is the only leader placed by hand and takes index 0, which is why PlayLevel
        // pays the human's cash to player 0. The other three come from aiTemplate.
        manager->leaders.emplace_back(human);
        for (int i = 0; i < kPlayers; ++i) {
            manager->playerColors.push_back(Colors(i));
        }
        manager->aiTemplate = s.FindTemplate("Computer");
        manager->entityTemplate = s.FindTemplate("CrowdMember");
        manager->startPositions = placer;

        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<MainCanvas>();

        GameObject* hudObject = s.CreateObject("HUD", &canvas->transform());
        auto* hud = hudObject->AddComponent<InGameUI>();
        hud->timerText = Text(s, "Timer", hudObject);
        hud->cashCount = Text(s, "Cash", hudObject);
        hud->guyCount = Text(s, "Guys", hudObject);
        hud->addedCash = Text(s, "AddedCash", hudObject);
        hud->guyIcon = Image(s, "GuyIcon", hudObject);
        hud->pulseCurve = Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
        hud->popInCurve = Curve::Linear(0, 0, 1, 1);
        hud->pulseTime = 0.25f;
        hud->addCashToAnchor = &s.CreateObject("CashAnchor", &hudObject->transform())->transform();
        hud->addCashColors = {Color{0, 1, 0, 1}, Color{1, 0, 0, 1}};
        GameObject* board = s.CreateObject("Scoreboard", &hudObject->transform());
        // Three rows for four players, so the player in last place has no row on the live board.
        for (int i = 0; i < kPlayers - 1; ++i) {
            hud->scoreBoard.emplace_back(
                Row(s, "Row" + std::to_string(i), board, -60.0f * static_cast<float>(i)));
        }

        GameObject* messageObject = s.CreateObject("Message", &canvas->transform());
        auto* message = messageObject->AddComponent<SpecialMessage>();
        message->display = Text(s, "Display", messageObject);
        message->scoreRange = {100.0f, 500.0f};
        message->messages = {"Nice", "Great", "Super"};
        message->colors = {Color{1, 1, 1, 1}, Color{1, 1, 0, 1}, Color{1, 0, 1, 1}};
        message->popInCurve = Curve::Linear(0, 0, 1, 1);
        message->appearTime = 0.2f;
        message->lingerTime = 0.4f;
        message->vanishTime = 0.2f;
        message->emojiDelayTime = 0.1f;
        message->emojis_0 = {"smile", "unused"};
        message->emojis_1 = {"grin", "unused"};
        message->emojis_2 = {"star", "unused"};
        message->gameUI = hud;
        for (int i = 0; i < 2; ++i) {
            GameObject* e = s.CreateObject("Emoji" + std::to_string(i), &messageObject->transform());
            auto* emoji = e->AddComponent<PopUpEmoji>();
            emoji->icon = e->AddComponent<UiImage>();
            emoji->popInCurve = Curve::Linear(0, 0, 1, 1);
            message->emojis.emplace_back(emoji);
        }
        // The HUD and the message refer to each other, so this half of the link can be set only
        // once both exist.
        hud->specialMessage = message;

        GameObject* endObject = s.CreateObject("Ending", &canvas->transform());
        auto* ending = endObject->AddComponent<EndingSequence>();
        ending->firstPlace = Row(s, "FirstPlace", endObject, 300.0f);
        // The winner has firstPlace, so scoreBoard needs one row for each of the other three
        // players, and offstageAnchors needs one entry per row at the same index.
        for (int i = 0; i < kPlayers - 1; ++i) {
            ending->scoreBoard.emplace_back(
                Row(s, "Place" + std::to_string(i + 2), endObject, 150.0f * -static_cast<float>(i)));
            GameObject* anchor = s.CreateObject("Offstage" + std::to_string(i), &endObject->transform());
            anchor->transform().SetLocalPosition({0.0f, -2000.0f, 0.0f});
            ending->offstageAnchors.emplace_back(&anchor->transform());
        }
        GameObject* reset = s.CreateObject("Reset", &endObject->transform());
        ending->resetButton = reset->AddComponent<UiButton>();
        ending->resultText = Text(s, "Result", endObject);
        ending->BG = Image(s, "Background", endObject);
        ending->ogColor_bg = {0, 0, 0, 0.7f};
        ending->popInCurve = Curve::Linear(0, 0, 1, 1);
        ending->fadeInTime = 0.3f;
        ending->slideInTime = 0.6f;

        auto* banner = s.CreateObject("TimeUp", &canvas->transform())->AddComponent<TimeUpText>();
        banner->endRotation = {0, 0, 10};
        banner->popInTime = 0.3f;
        banner->stallTime = 0.5f;
        // The banner starts the result screen through this link; without it PlayLevel would wait
        // for the reset button in vain.
        banner->end = ending;

        GameObject* overlay = s.CreateObject("Tutorial", &canvas->transform());
        auto* tutorial = overlay->AddComponent<Tutorial>();
        tutorial->leaderIcon = Image(s, "LeaderIcon", overlay);
        tutorial->crowdIcons.emplace_back(Image(s, "CrowdIcon", overlay));
        // Listing the board here ties it to the tutorial: PlayLevel expects it hidden before the
        // first touch and shown after it.
        tutorial->nonJoystickIG.emplace_back(board);
    }
};

// Returns null both when no object is at the path and when the object lacks the component, so a
// caller checks one pointer for both cases.
template <typename T>
T* Find(Context& context, const char* path) {
    GameObject* obj = context.scene().FindByPath(path);
    return obj != nullptr ? obj->GetComponent<T>() : nullptr;
}

// Everything the test checks of one game scene from its load to the reset.
struct LevelRun {
    std::vector<Ref<GameObject>> circlePoints;  // markers the pool handed to the leaders
    // Compared between the two levels: a larger second count would mean that listeners from the
    // first level are still registered.
    size_t gameEndListeners = 0;
    std::string resultLine;
    std::string winnerName;
};

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override { context.SetSceneSource(std::make_shared<FlowScenes>()); }

    void Frame() { context.RunFrame(); }
    // Runs at most limit frames and tests done before each one and once more after the last. It
    // stops at the first true, so a condition with a side effect, such as the reset press,
    // succeeds only once.
    bool RunUntil(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    // Plays the loaded game scene from before the first touch to the reset press.
    LevelRun PlayLevel() {
        LevelRun run;
        Frame();  // every component has started
        auto* tutorial = Find<Tutorial>(context, "Canvas/Tutorial");
        auto* hud = Find<InGameUI>(context, "Canvas/HUD");
        auto* ending = Find<EndingSequence>(context, "Canvas/Ending");
        EXPECT_TRUE(tutorial != nullptr && hud != nullptr && ending != nullptr);
        // The gtest ASSERT macros need a function that returns void, so this one uses EXPECT and
        // leaves by hand, with an empty run, when a component is absent.
        if (tutorial == nullptr || hud == nullptr || ending == nullptr) {
            return run;
        }
        const CrowdLeader* human = CrowdLeader::Human(context);
        EXPECT_NE(human, nullptr);
        EXPECT_TRUE(tutorial->gameObject().activeSelf());
        EXPECT_FALSE(context.scene().FindByPath("Canvas/HUD/Scoreboard")->activeSelf());
        EXPECT_EQ(tutorial->leaderIcon->color, human->playerColor.playerColor);
        EXPECT_EQ(hud->timerText->text, "00:03");
        run.gameEndListeners = LootrunManager::gameEnd(context).ListenerCount();

        // The first touch starts the level.
        Input::Of(context).SetPointer(true, true, {540.0f, 960.0f});
        Frame();
        Input::Of(context).SetPointer(false, false, {540.0f, 960.0f});
        EXPECT_TRUE(LootrunManager::levelInProgress(context));
        EXPECT_FALSE(tutorial->gameObject().activeSelf());
        EXPECT_TRUE(context.scene().FindByPath("Canvas/HUD/Scoreboard")->activeSelf());
        // Collects the points of all leaders, the human and the computers. A Ref tests false once
        // its object is destroyed, which lets the caller check after the reload that the first
        // level's points are gone; a raw pointer could not be tested that way.
        for (const Ref<RosterLeader>& ref : LootrunManager::instance(context)->leaders) {
            for (const Ref<GameObject>& point : CrowdLeader::Of(ref.Get())->entityPoints) {
                run.circlePoints.push_back(point);
            }
        }

        // Cash for the human (banked after the quiet delay, shown by the reward message) and a
        // richer computer player.
        LootrunManager::AddCashValue(context, 150.0f, 0);
        LootrunManager::AddCashValue(context, 300.0f, 2);
        // Player 2 ends with 300 against the human's 150, so the winner is a computer player and
        // the result line must take the form of a name followed by WINS!.
        run.winnerName = LootrunManager::instance(context)->playerDataList[2].name;
        EXPECT_TRUE(RunUntil(120, [&] { return hud->cashCount->text == "$150"; }));
        EXPECT_EQ(hud->scoreBoard[0]->nameDisplay->text, run.winnerName);

        // Level end: the HUD hides, the banner and the result screen play, the button waits.
        EXPECT_TRUE(RunUntil(400, [&] { return !hud->gameObject().activeSelf(); }));
        EXPECT_FALSE(LootrunManager::levelInProgress(context));
        UiButton* reset = ending->resetButton.Get();
        int ignored = 0;
        // Presses once per frame until a press is accepted. That press also requests the launcher
        // scene, which loads only when the caller runs the next frame, so the checks below still
        // read live objects of this level.
        EXPECT_TRUE(RunUntil(600, [&] {
            if (reset->Click()) {
                return true;
            }
            ++ignored;
            return false;
        }));
        EXPECT_GT(ignored, 0) << "the button waited for its pop-in";
        run.resultLine = ending->resultText->text;
        EXPECT_EQ(ending->shownRows(), kPlayers - 1);
        for (size_t i = 0; i < ending->scoreBoard.size(); ++i) {
            EXPECT_EQ(ending->scoreBoard[i]->transform().localPosition(), ending->originalPositions[i]);
        }
        return run;
    }

    // One context serves both levels, because the manager's events and flags are reached through
    // the context and the test checks what is left of them after a reload.
    Context context;
};

TEST_F(GameFlowTest, TwoLevelsThroughTheLauncher) {
    ASSERT_TRUE(context.LoadSceneNow(GameLauncher::kLauncherScene));
    Frame();  // the launcher hands over at the end of its first frame
    ASSERT_EQ(context.currentSceneIndex(), static_cast<int>(GameLauncher::kGameScene));
    // Keeps the event's address, so that the later check can tell the same event object from a
    // newly made one.
    const GameEvent<>* gameStart = &LootrunManager::gameStart(context);
    const Ref<LootrunManager> firstManager = LootrunManager::instance(context);

    const LevelRun first = PlayLevel();
    EXPECT_EQ(first.resultLine, first.winnerName + " WINS!");
    // Guards the loop over these points further down, which would pass without checking anything
    // if the list were empty.
    EXPECT_FALSE(first.circlePoints.empty());

    Frame();  // the press loads the launcher
    EXPECT_EQ(context.currentSceneIndex(), static_cast<int>(GameLauncher::kLauncherScene));
    Frame();  // which loads the game again
    ASSERT_EQ(context.currentSceneIndex(), static_cast<int>(GameLauncher::kGameScene));
    // Launcher, game, launcher, game: four loads, with the direct LoadSceneNow counted as the
    // first.
    EXPECT_EQ(context.scenesLoaded(), 4u);

    // The manager's class-wide state carried over: the same events, nothing pending, no level running.
    EXPECT_FALSE(firstManager);
    ASSERT_NE(LootrunManager::instance(context), nullptr);
    EXPECT_EQ(&LootrunManager::gameStart(context), gameStart);
    EXPECT_FALSE(LootrunManager::levelInProgress(context));
    EXPECT_EQ(LootrunManager::playerCashToAdd(context), 0.0f);
    for (const Ref<GameObject>& point : first.circlePoints) {
        EXPECT_FALSE(point) << "objects of the first level are gone";
    }

    const LevelRun second = PlayLevel();
    EXPECT_EQ(second.gameEndListeners, first.gameEndListeners) << "listeners of the first level are dropped";
    EXPECT_EQ(second.resultLine, second.winnerName + " WINS!");
    ASSERT_FALSE(second.circlePoints.empty());
    for (const Ref<GameObject>& point : second.circlePoints) {
        // The pool hands out only live objects of this scene.
        ASSERT_TRUE(point);
        EXPECT_TRUE(point->activeInHierarchy());
    }
    // The log is read from the context that ran both levels, so one pass at the end is enough.
    // Only lines of level Error fail the test.
    for (const LogLine& line : context.log().Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
}

}  // namespace
}  // namespace lr
