/*
 * Turns match-trace events and the per-frame standings into one frame-ordered list of marks, then
 * answers lookups and writes text from it. Record and NoteLead append to the same list without
 * sorting, so both must be called with frames that never go back, or the binary searches in
 * NextAfter and LastBefore give wrong answers. CurrentLead supplies the lead that NoteLead
 * compares with the last one it stored. The clock conversions rest on the level start, level end,
 * last frame and frame length set from outside.
 */
#include "app/watch/match_timeline.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/count_text.hpp"
#include "match/lootrun_manager.hpp"
#include "support/cash_text.hpp"

namespace lr::app {

namespace {

// Takes an integer or a floating value under the key, as a trace may carry either. A missing key
// or a value of another type gives 0, not an error.
double NumberOf(std::initializer_list<TraceValue> values, std::string_view key) {
    for (const TraceValue& v : values) {
        if (v.key != key) {
            continue;
        }
        if (const auto* i = std::get_if<int64_t>(&v.value)) {
            return static_cast<double>(*i);
        }
        if (const auto* d = std::get_if<double>(&v.value)) {
            return *d;
        }
    }
    return 0.0;
}

// Rounds down, so a second shows only once it is complete: 125.7 gives 2:05.
std::string ClockText(double seconds) {
    const int whole = static_cast<int>(std::floor(seconds));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

void MatchTimeline::Record(uint64_t frame, std::string_view type, std::initializer_list<TraceValue> values) {
    TimelineEvent e;
    e.frame = frame;
    e.player = static_cast<int>(NumberOf(values, "player"));
    if (type == "lift") {
        e.kind = TimelineKind::Lift;
        e.value = static_cast<float>(NumberOf(values, "value"));
        e.count = static_cast<int>(NumberOf(values, "carriers"));
    } else if (type == "cashOut") {
        e.kind = TimelineKind::CashOut;
        e.value = static_cast<float>(NumberOf(values, "value"));
        e.count = static_cast<int>(NumberOf(values, "carriers"));
    } else if (type == "domeBought") {
        e.kind = TimelineKind::DomeBought;
        e.value = static_cast<float>(NumberOf(values, "price"));
        e.count = static_cast<int>(NumberOf(values, "members"));
    } else {
        return;
    }
    if (e.player < 0) {
        return;  // a prop whose lifters are all gone pays nobody
    }
    events_.push_back(e);
}

// A lead without a player leaves leader_ as it was, so a leader who loses all cash and is then
// first again makes no new mark.
void MatchTimeline::NoteLead(uint64_t frame, const Lead& lead) {
    if (lead.player < 0 || lead.player == leader_) {
        return;
    }
    TimelineEvent e;
    e.frame = frame;
    e.kind = TimelineKind::LeadChange;
    e.player = lead.player;
    e.value = lead.cash;
    // Must be read before leader_ is overwritten below; it is -1 for the first lead of the match.
    e.count = leader_;
    leader_ = lead.player;
    events_.push_back(e);
}

std::string_view MatchTimeline::NameOf(int player) const {
    for (const TimelinePlayer& p : players_) {
        if (p.id == player) {
            return p.name;
        }
    }
    return "?";
}

// Strictly after: with marks at 10, 20, 20 and 30, asking from 20 gives 30, so stepping on passes
// over marks sharing a frame. The pointer refers into events_ and may dangle once another mark is
// added.
const TimelineEvent* MatchTimeline::NextAfter(uint64_t frame) const {
    // Events are recorded in frame order.
    const auto it = std::upper_bound(events_.begin(), events_.end(), frame,
                                     [](uint64_t f, const TimelineEvent& e) { return f < e.frame; });
    return it != events_.end() ? &*it : nullptr;
}

const TimelineEvent* MatchTimeline::LastBefore(uint64_t frame) const {
    // Finds the first mark at or after the frame, so the one in front of it is strictly earlier:
    // from 20 among 10, 20, 20 and 30 that is 10.
    const auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                                     [](const TimelineEvent& e, uint64_t f) { return e.frame < f; });
    return it != events_.begin() ? &*(it - 1) : nullptr;
}

double MatchTimeline::LevelSecondsAt(uint64_t frame) const {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow, while the end is still unset at 0.
    const uint64_t clamped = std::clamp(frame, levelStart_, std::max(levelStart_, levelEnd_));
    return static_cast<double>(clamped - levelStart_) * frameSeconds_;
}

uint64_t MatchTimeline::FrameAtLevelSeconds(double seconds) const {
    // Rounded to the nearest frame, since a quotient such as 149.9999 would otherwise lose one.
    // With a start at 120 and 60 frames a second, 2.5 s gives 150 frames, hence frame 270. The cap
    // is the last frame, not the level's end.
    const double frames = std::max(0.0, seconds) / frameSeconds_;
    const uint64_t frame = levelStart_ + static_cast<uint64_t>(std::llround(frames));
    return std::min(frame, lastFrame_);
}

std::string MatchTimeline::Describe(const TimelineEvent& e) const {
    const std::string when = ClockText(LevelSecondsAt(e.frame));
    const std::string_view who = NameOf(e.player);
    switch (e.kind) {
        case TimelineKind::Lift:
            return fmt::format("{} {} lifts a prop worth {} ({})", when, who, CashText(e.value),
                               app::CountOf(static_cast<uint64_t>(e.count), "carrier"));
        case TimelineKind::CashOut:
            return fmt::format("{} {} cashes out a prop worth {} ({})", when, who, CashText(e.value),
                               app::CountOf(static_cast<uint64_t>(e.count), "carrier"));
        case TimelineKind::DomeBought:
            return fmt::format("{} {} buys a dome for {} (+{} crowd)", when, who, CashText(e.value), e.count);
        case TimelineKind::LeadChange:
            // Tests for a negative number because 0 can be a real player id.
            if (e.count < 0) {
                return fmt::format("{} {} takes the lead with {}", when, who, CashText(e.value));
            }
            return fmt::format("{} {} takes the lead from {} with {}", when, who, NameOf(e.count),
                               CashText(e.value));
    }
    return when;
}

Lead CurrentLead(Context& context) {
    const LootrunManager* manager = LootrunManager::instance(context);
    Lead lead;
    if (manager == nullptr) {
        return lead;
    }
    // The standings' order: strictly richer first, so among equals the one listed first leads.
    const PlayerData* best = nullptr;
    for (const PlayerData& p : manager->playerDataList) {
        // Strictly greater keeps the earlier of equals: with 10, 25 and 25 the second player
        // leads.
        if (best == nullptr || p.cashCount > best->cashCount) {
            best = &p;
        }
    }
    // When even the richest has nothing, the default lead with player -1 goes back, which NoteLead
    // ignores.
    if (best != nullptr && best->cashCount > 0.0f) {
        lead = {best->id, best->cashCount};
    }
    return lead;
}

}  // namespace lr::app
