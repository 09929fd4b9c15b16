#pragma once
// What happened in a match and when, for a viewer's timeline: the props lifted and cashed out, the
// domes bought and every change of the lead, each at the frame it happened, plus the frames where
// the level started and ended. Filled while the match is played (from the match trace and the
// standings), then only read.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "support/match_trace.hpp"

namespace lr::app {

enum class TimelineKind { Lift, CashOut, DomeBought, LeadChange };

struct TimelineEvent {
    uint64_t frame = 0;
    TimelineKind kind = TimelineKind::Lift;
    int player = -1;     // who lifted, cashed out, bought, or took the lead
    float value = 0.0f;  // prop value, dome price, or the new leader's cash
    int count = 0;  // carriers of the prop, members of the dome, or the lead's previous holder (-1: none)
};

// Who leads the standings and with how much.
struct Lead {
    int player = -1;  // -1 while nobody has any cash
    float cash = 0.0f;
};

struct TimelinePlayer {
    int id = 0;
    std::string name;
    Color color{};  // the colour the scoreboards show the player's name in
};

class MatchTimeline {
public:
    // A match-trace event; the kinds the timeline does not show are ignored.
    void Record(uint64_t frame, std::string_view type, std::initializer_list<TraceValue> values);
    // After every frame: the standings' first player, when anyone has cash. A different first
    // player than last time is a change of the lead.
    void NoteLead(uint64_t frame, const Lead& lead);

    void SetPlayers(std::vector<TimelinePlayer> players) { players_ = std::move(players); }
    void SetLevelStart(uint64_t frame) { levelStart_ = frame; }
    void SetLevelEnd(uint64_t frame) { levelEnd_ = frame; }
    void SetLastFrame(uint64_t frame) { lastFrame_ = frame; }
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }

    const std::vector<TimelineEvent>& events() const { return events_; }
    const std::vector<TimelinePlayer>& players() const { return players_; }
    // The player's name, or "?" for an id not in the roster.
    std::string_view NameOf(int player) const;
    uint64_t levelStart() const { return levelStart_; }  // the frame the first touch started the clock
    uint64_t levelEnd() const { return levelEnd_; }      // the frame the clock ran out
    uint64_t lastFrame() const { return lastFrame_; }    // the result screen is up and ready
    double frameSeconds() const { return frameSeconds_; }

    // The first event after `frame` / the last one before it, of any kind; nullptr if none.
    const TimelineEvent* NextAfter(uint64_t frame) const;
    const TimelineEvent* LastBefore(uint64_t frame) const;
    // Seconds on the level clock at a frame: 0 before the start, the level's length after its end.
    double LevelSecondsAt(uint64_t frame) const;
    // The frame at a number of seconds on the level clock, within the match.
    uint64_t FrameAtLevelSeconds(double seconds) const;

    // One line for a mark: "0:42 Sneaky cashes out a prop worth 25 (4 carriers)".
    std::string Describe(const TimelineEvent& event) const;

private:
    std::vector<TimelineEvent> events_;
    std::vector<TimelinePlayer> players_;
    uint64_t levelStart_ = 0;
    uint64_t levelEnd_ = 0;
    uint64_t lastFrame_ = 0;
    double frameSeconds_ = 1.0 / 60.0;
    int leader_ = -1;
};

// The standings' first player now: the richest, among equals the one listed first.
Lead CurrentLead(Context& context);

}  // namespace lr::app
