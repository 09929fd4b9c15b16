/*
 * Measures a match while it is being played and returns the result as plain figures.
 * PlayMeasuredMatch registers the recorder as a frame probe, so Observe sees the game as it runs.
 * The first frame with the level in progress makes Begin take starting values, and from then on
 * Sample compares each frame with the values kept from the one before. Finish copies what was
 * gathered and adds the final standings, so it belongs after the level has been played.
 */
#include "app/balance/match_recorder.hpp"

#include <algorithm>
#include <cmath>

#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "app/match_report.hpp"
#include "carry/carry_object.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "support/match_trace.hpp"

namespace lr::app {

namespace {

// Entries whose reference no longer tests true stay in the list, so the list's size would not show
// how many are left.
int FreeProps(const LootrunManager& manager) {
    return static_cast<int>(
        std::count_if(manager.allObjects.begin(), manager.allObjects.end(),
                      [](const Ref<RegisteredProp>& prop) { return static_cast<bool>(prop); }));
}

// The pointer leads into the trace itself. Null means the trace has no entry for this id, and
// callers then leave their own values as they were.
const PlayerTally* TallyOf(const MatchTrace& trace, size_t id) {
    return id < trace.tallies().size() ? &trace.tallies()[id] : nullptr;
}

}  // namespace

// Leaves longest_ alone, so the record survives each new stretch.
void StillTimer::Start(const Vec3& at, float now) {
    anchor_ = at;
    since_ = now;
}

// Only frames inside the radius extend the record. With radius 0.5 and a start at x = 0, time 10,
// a leader at x = 0.3 at time 14 has stood for 4 seconds; at x = 0.5 at time 15 a new stretch
// begins there and the record stays 4.
void StillTimer::Track(const Vec3& at, float now) {
    if (HorizontalDistance(at, anchor_) >= radius_) {
        Start(at, now);
    } else {
        longest_ = std::max(longest_, now - since_);
    }
}

void LeadTracker::Track(const std::vector<double>& cash, const std::vector<bool>& earned,
                        const std::vector<bool>& spent, bool counted) {
    // The richest player, the first of equals.
    int richest = -1;
    double most = 0.0;
    for (size_t i = 0; i < cash.size(); ++i) {
        if (cash[i] > most) {
            most = cash[i];
            richest = static_cast<int>(i);
        }
    }
    // When no one has cash above zero the last holder keeps the lead, so a moment of general
    // poverty is not a change.
    if (richest < 0 || richest == holder_) {
        return;
    }
    if (holder_ < 0 || static_cast<size_t>(holder_) >= cash.size()) {
        holder_ = richest;  // the first cash takes the lead: not a change
        return;
    }
    const auto before = static_cast<size_t>(holder_);
    const auto after = static_cast<size_t>(richest);
    // Needed because the search takes the first of equals: with player 1 leading at 80 and player
    // 0 reaching 80, richest is 0 although nobody was overtaken.
    if (cash[after] <= cash[before]) {
        return;  // level with the leader is not ahead of it
    }
    if (counted) {
        // Overtaking while earning is earning, even if the old leader spent in the same frame.
        if (spent[before] && !earned[after]) {
            ++bySpending_;
        } else {
            ++byEarning_;
        }
    }
    // Moves even when the change is not counted, so that the closing stretch starts from the real
    // leader.
    holder_ = richest;
}

void MatchRecorder::Observe(Context& context) {
    const LootrunManager* manager = LootrunManager::instance(context);
    if (manager == nullptr || ended_) {
        return;
    }
    const bool running = LootrunManager::levelInProgress(context);
    if (!begun_) {
        if (!running) {
            return;
        }
        // The same frame is sampled right after this, against the starting values Begin has just
        // stored.
        Begin(context, manager->timer);
    }
    // The frame that ended the level is the last one measured: the clock ran up to it.
    Sample(context, manager->timer);
    ended_ = !running;
}

void MatchRecorder::Begin(Context& context, float now) {
    const LootrunManager& manager = *LootrunManager::instance(context);
    begun_ = true;
    levelTime_ = manager.levelTime;
    propsTotal_ = FreeProps(manager);
    propsFree_ = propsTotal_;
    tracks_.assign(manager.leaders.size(), Track{});
    const MatchTrace& trace = MatchTrace::Of(context);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& track = tracks_[i];
        const CrowdLeader* leader = CrowdLeader::Of(manager.leaders[i].Get());
        track.still.Start(leader != nullptr ? leader->transform().position() : Vec3{}, now);
        // Money that moved before the first measured frame goes into the baseline; otherwise the
        // first sample would take it for earning or spending.
        if (const PlayerTally* tally = TallyOf(trace, i)) {
            track.credited = tally->credited;
            track.spent = tally->spent;
        }
    }
}

void MatchRecorder::Sample(Context& context, float now) {
    const LootrunManager& manager = *LootrunManager::instance(context);
    const int free = FreeProps(manager);
    if (free < propsFree_) {
        lastClaim_ = now;
    }
    propsFree_ = free;
    // Set once, as -1 means not yet. A level that began without free props never counts as
    // emptied.
    if (free == 0 && propsTotal_ > 0 && cityEmptyAt_ < 0.0f) {
        cityEmptyAt_ = now;
    }
    // A level of 180 seconds closes from second 160; one shorter than kClosingSeconds is closing
    // throughout.
    const bool closing = now >= levelTime_ - kClosingSeconds;
    const MatchTrace& trace = MatchTrace::Of(context);
    std::vector<double> cash(tracks_.size(), 0.0);
    std::vector<bool> earned(tracks_.size(), false);
    std::vector<bool> spent(tracks_.size(), false);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& track = tracks_[i];
        if (const CrowdLeader* leader =
                i < manager.leaders.size() ? CrowdLeader::Of(manager.leaders[i].Get()) : nullptr) {
            track.still.Track(leader->transform().position(), now);
        }
        if (const PlayerTally* tally = TallyOf(trace, i)) {
            if (closing) {
                cashOutsLast20_ += tally->propsCashedOut - track.cashOuts;
            }
            // Kept up to date outside the closing stretch too, so its first frame adds only that
            // frame's cash-outs and not the whole match's.
            track.cashOuts = tally->propsCashedOut;
            // One time per dome: two bought in the same frame give two equal entries.
            for (; track.domes < tally->domesBought; ++track.domes) {
                track.domeTimes.push_back(now);
            }
            earned[i] = tally->credited > track.credited;
            spent[i] = tally->spent > track.spent;
            track.credited = tally->credited;
            track.spent = tally->spent;
        }
        cash[i] = track.credited - track.spent;
    }
    lead_.Track(cash, earned, spent, closing);
    const int lastSecond = static_cast<int>(std::floor(levelTime_));
    // Writes one entry for each whole second reached. A slow frame that takes the clock from 2.9
    // to 5.1 writes seconds 3, 4 and 5 with the same values, so the index in the list remains the
    // second.
    for (; nextSecond_ <= lastSecond && static_cast<float>(nextSecond_) <= now; ++nextSecond_) {
        propsLeft_.push_back(free);
        for (size_t i = 0; i < tracks_.size(); ++i) {
            const CrowdLeader* leader =
                i < manager.leaders.size() ? CrowdLeader::Of(manager.leaders[i].Get()) : nullptr;
            // A missing leader gets a 0 and not a gap, which keeps its list as long as propsLeft_.
            tracks_[i].crowd.push_back(leader != nullptr ? static_cast<int>(leader->trueCount) : 0);
        }
    }
}

MatchFigures MatchRecorder::Finish(uint64_t seed, const LevelResult& result) {
    MatchFigures out;
    out.seed = seed;
    out.levelTime = levelTime_;
    out.propsTotal = propsTotal_;
    out.lastClaim = lastClaim_;
    out.cityEmptyAt = cityEmptyAt_;
    out.propsLeft = propsLeft_;
    out.cashOutsLast20 = cashOutsLast20_;
    out.leadChangesEarning = lead_.byEarning();
    out.leadChangesSpending = lead_.bySpending();
    // Room for whichever is longer, the tracked leaders or the standings; a leader found in only
    // one of them keeps the defaults for the rest.
    out.leaders.resize(std::max(tracks_.size(), result.standings.size()));
    for (size_t i = 0; i < out.leaders.size(); ++i) {
        LeaderFigures& leader = out.leaders[i];
        leader.id = static_cast<int>(i);
        if (i < tracks_.size()) {
            leader.domeTimes = tracks_[i].domeTimes;
            leader.longestStill = tracks_[i].still.longest();
            leader.crowd = tracks_[i].crowd;
        }
    }
    // Standings are matched by id and not by their place in the list, and an id without a slot is
    // skipped.
    for (const Standing& s : result.standings) {
        if (s.id < 0 || static_cast<size_t>(s.id) >= out.leaders.size()) {
            continue;
        }
        LeaderFigures& leader = out.leaders[static_cast<size_t>(s.id)];
        leader.name = s.name;
        leader.cash = s.cash;
        leader.rank = s.rank;
        leader.cashOuts = s.props;
    }
    return out;
}

bool PlayMeasuredMatch(const MatchSetup& setup, uint64_t seed, MatchFigures& figures, std::string& error) {
    std::unique_ptr<HumanDriver> driver = MakeHumanDriver(setup.human, seed, error);
    if (!driver) {
        return false;
    }
    GameSession session;
    if (!session.Boot({"", seed}, setup.levels, error)) {
        return false;
    }
    MatchReporter reporter(session.context());
    MatchRecorder recorder;
    // The probe holds the recorder by reference, so the recorder has to stay alive while PlayLevel
    // runs.
    reporter.SetFrameProbe([&recorder](Context& context) { recorder.Observe(context); });
    LevelResult result;
    if (!reporter.PlayLevel(session, *driver, false, result, error)) {
        return false;
    }
    // The caller's figures are written only here, once the match has been played; the failure
    // paths above leave them untouched.
    figures = recorder.Finish(seed, result);
    const MatchTrace& trace = MatchTrace::Of(session.context());
    // These tallies are running totals, so reading them once at the end is enough, while the
    // session that holds the trace still exists.
    for (LeaderFigures& leader : figures.leaders) {
        if (const PlayerTally* tally = TallyOf(trace, static_cast<size_t>(leader.id))) {
            leader.propsThrown = tally->propsThrown;
            leader.pitTrips = tally->pitTrips;
        }
    }
    return true;
}

}  // namespace lr::app
