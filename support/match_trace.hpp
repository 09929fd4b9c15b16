#pragma once
// A record of what happens in a match: cash credits, lifts, throws, cash-outs, dome purchases, the
// human crowd's changes, banking, level start and end. Counters are always kept (the headless
// standings read them); JSON lines are written only while a sink is set, and an observer (a tool
// watching the match) is handed each event as it is, without the text.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lr {

class Context;

struct TraceValue {
    std::string_view key;
    std::variant<int64_t, double, std::string_view, bool> value;
    TraceValue(std::string_view k, int v) : key(k), value(int64_t{v}) {}
    TraceValue(std::string_view k, int64_t v) : key(k), value(v) {}
    TraceValue(std::string_view k, float v) : key(k), value(double{v}) {}
    TraceValue(std::string_view k, std::string_view v) : key(k), value(v) {}
    TraceValue(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    TraceValue(std::string_view k, bool v) : key(k), value(v) {}
};

// Per-player tallies of a level.
struct PlayerTally {
    int propsCashedOut = 0;
    int propsThrown = 0;  // props handed over in a throw zone
    int pitTrips = 0;     // hand-overs of one or more props
    int domesBought = 0;
    double credited = 0.0;  // every positive cash credit
    double spent = 0.0;     // every purchase price
};

class MatchTrace {
public:
    explicit MatchTrace(Context& context) : context_(context) {}
    static MatchTrace& Of(Context& context);

    // One event. Keys and values are written in the order given.
    void Event(std::string_view type, std::initializer_list<TraceValue> values);

    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
    bool HasSink() const { return static_cast<bool>(sink_); }
    using Observer =
        std::function<void(uint64_t frame, std::string_view type, std::initializer_list<TraceValue> values)>;
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    // Tallies, reset when a level starts.
    void ResetTallies() { tallies_.clear(); }
    // Room for the tallies of players 0..players-1, so tallying them never grows the list.
    void ReserveTallies(size_t players) { tallies_.reserve(players); }
    PlayerTally& Tally(int player);
    const std::vector<PlayerTally>& tallies() const { return tallies_; }

    uint64_t frame() const;

private:
    Context& context_;
    std::function<void(const std::string&)> sink_;
    Observer observer_;
    std::vector<PlayerTally> tallies_;
    std::string line_;
};

}  // namespace lr
