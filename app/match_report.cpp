/*
 * Plays levels with a human driver, gathers the standings of each and renders the results as a
 * table or as JSON. PlayLevel calls BeginLevel once and then StepLevel, one frame per call, until
 * the level ends or fails; LevelRun carries the progress between calls. Prop and dome counts come
 * from the trace's tallies, which BeginLevel resets so that a result covers one level. The
 * reporter's context must be that of the session passed in, as the code reads the match through
 * both.
 */
#include "app/match_report.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/ui/ui_button.hpp"
#include "support/cash_text.hpp"
#include "support/match_trace.hpp"
#include "ui/ending_sequence.hpp"

namespace lr::app {

namespace {

// Longest a level may take to reach its result screen before the run is called stuck.
constexpr uint64_t kMaxFramesPerLevel = 60ull * 60ull * 30ull;
// Frames after a scene load within which the human's first touch must have started the level.
constexpr uint64_t kMaxFramesToStart = 600;

// Fills out from the roster's order; ordered is a scratch buffer the caller keeps.
void Standings(Context& context, std::vector<const PlayerData*>& ordered, std::vector<Standing>& out) {
    // Cleared first, so without a match manager the standings come out empty instead of repeating
    // an earlier level's.
    out.clear();
    const LootrunManager* manager = LootrunManager::instance(context);
    if (manager == nullptr) {
        return;
    }
    MatchTrace& trace = MatchTrace::Of(context);
    LootrunManager::GetOrderedList(context, ordered);
    out.reserve(ordered.size());
    int rank = 0;
    for (const PlayerData* p : ordered) {
        Standing& s = out.emplace_back();
        // Ranks follow the position in the list, so players with equal cash still get different
        // ranks.
        s.rank = ++rank;
        s.id = p->id;
        s.name = p->name;
        s.cash = p->cashCount;
        const auto index = static_cast<size_t>(p->id);
        // The player's id doubles as the index into leaders; an id past the end, or an entry
        // without a leader, leaves crowd at its default.
        if (index < manager->leaders.size()) {
            if (const CrowdLeader* leader = CrowdLeader::Of(manager->leaders[index].Get())) {
                s.crowd = static_cast<int>(leader->trueCount);
            }
        }
        const PlayerTally& tally = trace.Tally(p->id);
        s.props = tally.propsCashedOut;
        s.domes = tally.domesBought;
    }
}

}  // namespace

UiButton* ResetButton(Context& context) {
    UiButton* found = nullptr;
    context.scene().ForEachObject([&found](const GameObject& obj) {
        // The search goes on until an ending sequence yields a button: one whose button is unset
        // leaves found null, and the next is tried. The result is null when none has one.
        if (const auto* ending = obj.GetComponent<EndingSequence>(); ending != nullptr && found == nullptr) {
            found = ending->resetButton.Get();
        }
    });
    return found;
}

MatchReporter::MatchReporter(Context& context) : context_(context) {
    // The level's own events, traced as they fire; these listeners belong to no scene object, so
    // they last across levels like the events themselves.
    MatchTrace& trace = MatchTrace::Of(context);
    // The listeners capture the trace and the context, not the reporter, so they do not depend on
    // its lifetime. Each further reporter made on the same context subscribes once more.
    LootrunManager::gameStart(context).SubscribeForever([&trace, &context] {
        trace.Event("levelStart",
                    {{"players", static_cast<int>(LootrunManager::GetOrderedList(context).size())}});
    });
    LootrunManager::gameEnd(context).SubscribeForever([&trace, &context] {
        const LootrunManager* manager = LootrunManager::instance(context);
        // The manager is looked up when the event fires, not when subscribing, because each level
        // may bring another one; without one the timer is traced as 0.
        trace.Event("levelEnd", {{"timer", manager != nullptr ? manager->timer : 0.0f}});
    });
    // The event carries only the amount, so the player is written as a fixed 0; the crowd event
    // below does the same.
    LootrunManager::playerBanksCash(context).SubscribeForever([&trace](float banked) {
        trace.Event("bank", {{"player", 0}, {"amount", banked}});
    });
    LootrunManager::playerGetsGuy(context).SubscribeForever([&trace](int crowd) {
        trace.Event("crowd", {{"player", 0}, {"free", crowd}});
    });
}

void MatchReporter::TraceTo(std::function<void(const std::string&)> sink) {
    MatchTrace::Of(context_).SetSink(std::move(sink));
}

void MatchReporter::Step(GameSession& session, HumanDriver& driver) {
    // The driver is asked before the session steps, since it numbers its input for the frame about
    // to run. The probe then sees the state after that frame.
    session.Step(driver.Next(session));
    if (probe_) {
        probe_(context_);
    }
}

bool MatchReporter::PlayLevel(GameSession& session, HumanDriver& driver, bool pressReset, LevelResult& result,
                              std::string& error) {
    LevelRun run;
    BeginLevel(run);
    LevelStep step = LevelStep::Running;
    while (step == LevelStep::Running) {
        step = StepLevel(session, driver, run, result, error);
    }
    // A failed step has already set error. When the level ended but the reset fails, this returns
    // false although result holds the finished level.
    return step == LevelStep::Ended && (!pressReset || PressResetAndWait(session, driver, error));
}

void MatchReporter::BeginLevel(LevelRun& run) {
    MatchTrace::Of(context_).ResetTallies();
    run = LevelRun{};
}

LevelStep MatchReporter::StepLevel(GameSession& session, HumanDriver& driver, LevelRun& run,
                                   LevelResult& result, std::string& error) {
    // Further calls after the end run no frame and leave the result as it is.
    if (run.ended) {
        return LevelStep::Ended;
    }
    // Both limits use framesRun, counted from BeginLevel. A level that has not started fails once
    // 600 frames have run, a started one after 60 * 60 * 30 = 108000, with the frames before the
    // start included.
    if (run.framesRun >= kMaxFramesPerLevel || (!run.started && run.framesRun >= kMaxFramesToStart)) {
        // Without a first touch the scene has no playable level.
        error = run.started ? "the level never ended"
                            : "the level never started (no match manager or human leader took the touch)";
        return LevelStep::Failed;
    }
    Step(session, driver);
    ++run.framesRun;
    const bool inProgress = LootrunManager::levelInProgress(session.context());
    // The start is noticed only after the step that caused it, so startFrame is the number of that
    // frame.
    if (!run.started && inProgress) {
        run.started = true;
        run.startFrame = session.frame();
        // The standings' lists, sized now so the step that ends the level only fills them.
        if (const LootrunManager* manager = LootrunManager::instance(context_)) {
            ordered_.reserve(manager->playerDataList.size());
            result.standings.reserve(manager->playerDataList.size());
            MatchTrace::Of(context_).ReserveTallies(manager->playerDataList.size());
        }
    }
    if (run.started && !inProgress) {
        run.ended = true;
        // For example, a level first seen in progress after frame 12 and over after frame 5412
        // gives 5400.
        result.frames = session.frame() - run.startFrame;  // frames the level clock ran
        Standings(context_, ordered_, result.standings);
        // The standings are in ranking order, so the first entry is the winner; with no standings
        // the name is empty.
        result.winner = result.standings.empty() ? std::string() : result.standings.front().name;
        return LevelStep::Ended;
    }
    return LevelStep::Running;
}

bool MatchReporter::PressResetAndWait(GameSession& session, HumanDriver& driver, std::string& error) {
    // Counted before the click, so that both scene loads fall after it: with 2 scenes loaded so
    // far, the wait below ends at 4.
    const uint64_t scenesBefore = context_.scenesLoaded();
    for (uint64_t n = 0; n < kMaxFramesPerLevel; ++n) {
        UiButton* reset = ResetButton(context_);
        // A missing button, or one that refuses the click, costs one more frame. The button is
        // looked up anew each time, since the scene's objects may change between frames.
        if (reset != nullptr && reset->Click()) {
            // The launcher and then a fresh game scene load over the next frames.
            for (int k = 0; k < 600 && context_.scenesLoaded() < scenesBefore + 2; ++k) {
                Step(session, driver);
            }
            if (context_.scenesLoaded() < scenesBefore + 2) {
                error = "the reset button did not bring a fresh game scene";
                return false;
            }
            return true;
        }
        Step(session, driver);
    }
    error = "the result screen never offered its reset button";
    return false;
}

std::string SummaryText(const std::vector<LevelResult>& results) {
    std::string out;
    for (size_t i = 0; i < results.size(); ++i) {
        const LevelResult& r = results[i];
        // The heading appears only when there are several levels to tell apart, numbered from 1.
        if (results.size() > 1) {
            out += fmt::format("level {} ({} frames)\n", i + 1, r.frames);
        }
        out += fmt::format("{:<5} {:<14} {:>10} {:>6} {:>6} {:>6}\n", "rank", "name", "cash", "crowd",
                           "props", "domes");
        for (const Standing& s : r.standings) {
            // The rank is made into text first, so that the # counts towards the column width.
            // Widths are minimums: a name over 14 characters is not cut and pushes its row to the
            // right.
            out += fmt::format("{:<5} {:<14} {:>10} {:>6} {:>6} {:>6}\n", fmt::format("#{}", s.rank), s.name,
                               CashText(s.cash), s.crowd, s.props, s.domes);
        }
        out += fmt::format("winner: {}\n", r.winner);
    }
    return out;
}

std::string SummaryJson(uint64_t seed, const std::vector<LevelResult>& results) {
    // The ordered type keeps keys as inserted, so the order of the assignments below is the order
    // in the output.
    nlohmann::ordered_json root;
    root["seed"] = seed;
    root["levels"] = nlohmann::ordered_json::array();
    for (const LevelResult& r : results) {
        nlohmann::ordered_json level;
        level["frames"] = r.frames;
        level["winner"] = r.winner;
        level["standings"] = nlohmann::ordered_json::array();
        for (const Standing& s : r.standings) {
            nlohmann::ordered_json row;
            row["rank"] = s.rank;
            row["id"] = s.id;
            row["name"] = s.name;
            // Cash stays a plain number here, while the table passes it through CashText.
            row["cash"] = s.cash;
            row["crowd"] = s.crowd;
            row["props"] = s.props;
            row["domes"] = s.domes;
            level["standings"].push_back(std::move(row));
        }
        root["levels"].push_back(std::move(level));
    }
    // dump throws when a string is not valid UTF-8, so the names have to be.
    return root.dump(2) + "\n";
}

}  // namespace lr::app
