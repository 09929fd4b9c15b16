#pragma once
// Plays levels headless and reports them: the per-level standings, the text table and the JSON
// summary of `lootrun sim`, and the trace of the match's events.
//
// JSON summary: {"seed": N, "levels": [{"frames": N, "winner": "NAME", "standings":
//   [{"rank": 1, "id": 0, "name": "YOU", "cash": 120, "crowd": 14, "props": 3, "domes": 1}, ...]}]}
// frames: frames the level clock ran, from the first touch to the end (levelTime x 60); crowd: members owned
// (free or carrying); props: props cashed out; domes: domes bought.
#include <functional>
#include <string>
#include <vector>

namespace lr {
class Context;
class UiButton;
struct PlayerData;
}  // namespace lr

namespace lr::app {

class GameSession;
class HumanDriver;

struct Standing {
    int rank = 0;
    int id = 0;
    std::string name;
    float cash = 0.0f;
    int crowd = 0;
    int props = 0;
    int domes = 0;
};

struct LevelResult {
    uint64_t frames = 0;
    std::string winner;
    std::vector<Standing> standings;
};

// Where a level played frame by frame stands.
struct LevelRun {
    uint64_t framesRun = 0;
    bool started = false;  // the first touch started the level clock
    uint64_t startFrame = 0;
    bool ended = false;
};

enum class LevelStep { Running, Ended, Failed };

class MatchReporter {
public:
    explicit MatchReporter(Context& context);
    void TraceTo(std::function<void(const std::string&)> sink);
    // Runs one level from its scene load to its end (and, when asked, presses the result
    // screen's reset button once it responds and waits for the next game scene).
    bool PlayLevel(GameSession& session, HumanDriver& driver, bool pressReset, LevelResult& result,
                   std::string& error);
    // The same level one frame at a time, for a viewer: BeginLevel once after the scene load, then
    // StepLevel until it says Ended (result filled in) or Failed (error says why).
    void BeginLevel(LevelRun& run);
    LevelStep StepLevel(GameSession& session, HumanDriver& driver, LevelRun& run, LevelResult& result,
                        std::string& error);
    // One frame of input from the driver, then the frame.
    void Step(GameSession& session, HumanDriver& driver);
    // After a level's end: presses the reset button as soon as it responds, then runs the frames
    // until a fresh game scene has loaded through the launcher.
    bool PressResetAndWait(GameSession& session, HumanDriver& driver, std::string& error);
    // Called after every frame this reporter runs (tests check invariants with it).
    void SetFrameProbe(std::function<void(Context&)> probe) { probe_ = std::move(probe); }

private:
    Context& context_;
    std::function<void(Context&)> probe_;
    std::vector<const PlayerData*> ordered_;  // the standings' order, kept between levels
};

// The result screen's reset button, or nullptr when the scene has no result screen.
UiButton* ResetButton(Context& context);

std::string SummaryText(const std::vector<LevelResult>& results);
std::string SummaryJson(uint64_t seed, const std::vector<LevelResult>& results);

}  // namespace lr::app
