#pragma once
// The figures of many matches of one level, taken together: spreads of the per-match figures,
// shares of matches with a 95 % interval, and one summary per roster position. Every figure is
// defined in docs/BALANCE.md. Matches are taken in seed order, so the same matches give the same
// summary however they were run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/balance/match_figures.hpp"

namespace lr::app {

struct Spread {
    size_t count = 0;
    double mean = 0.0;
    double median = 0.0;
    double p10 = 0.0;
    double p90 = 0.0;
    double min = 0.0;
    double max = 0.0;
};
Spread SpreadOf(std::vector<double> values);

// How many of `of` matches show something, with the Wilson score interval at 95 %.
struct Share {
    size_t hits = 0;
    size_t of = 0;
    double rate = 0.0;
    double low = 0.0;
    double high = 0.0;
};
Share ShareOf(size_t hits, size_t of);

struct LeaderSummary {
    int id = 0;
    std::string label;  // the human's name, or "rival N"
    Spread cash;
    Spread propsThrown;
    Spread pitTrips;
    Spread cashOuts;
    Spread domes;
    Spread domeTime;  // level clock of every purchase in every match
    Spread longestStill;
    Share wins;
    std::vector<double> crowdMedian;  // median crowd at each whole second
};

struct BalanceSummary {
    size_t matches = 0;
    uint64_t firstSeed = 0;
    uint64_t lastSeed = 0;
    float levelTime = 0.0f;

    Spread lastClaim;
    Spread cityEmptyAt;  // over the matches whose city emptied
    Spread propsTotal;
    Spread cashOutsLast20;
    Spread leadChangesEarning;
    Spread leadChangesSpending;
    Spread rank1Cash;
    Spread rankLastCash;
    Spread cashRatio;  // rank-1 cash / last rank's cash, over matches where the last has cash
    Spread humanRank;
    Spread longestStill;  // per match, the longest stand-still of any leader

    Share lateLastClaim;     // the last claim came in the level's final 10 s
    Share cityNeverEmpty;    // props were still free at the end
    Share lateCashOut;       // a prop was cashed out in the last 20 s
    Share rivalsThrowThree;  // every computer leader threw 3 props or more
    Share nobodyStill;       // no leader stood still more than 3 s
    Share rivalsNeverStill;  // no computer leader stood still more than 3 s
    Share humanWins;
    Share humanLast;
    Share cashWithinFiveTimes;  // rank-1 cash at most 5 x the last rank's
    Share lateLeadByEarning;    // the lead changed by earning in the last 20 s
    Share lateLeadBySpending;   // the lead changed by spending in the last 20 s

    std::vector<size_t> humanRanks;  // matches in which the human finished at rank i + 1
    std::vector<double> propsLeftMedian;
    std::vector<double> propsLeftP10;
    std::vector<double> propsLeftP90;
    std::vector<LeaderSummary> leaders;
};

// Thresholds of the shares above.
inline constexpr float kLateClaimWindow = 10.0f;
inline constexpr float kStillLimit = 3.0f;
inline constexpr int kRivalThrowsWanted = 3;
inline constexpr double kCashRatioLimit = 5.0;

BalanceSummary Summarize(const std::vector<MatchFigures>& matches);

nlohmann::ordered_json ToJson(const BalanceSummary& summary);

}  // namespace lr::app
