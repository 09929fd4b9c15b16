#pragma once
// What one headless match shows about the level's balance, measured from the game as it runs
// (positions, owned members, registered props and the players' tallies, frame by frame). Each
// figure is defined in docs/BALANCE.md.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lr::app {

struct LeaderFigures {
    int id = 0;  // roster position: 0 is the human leader
    std::string name;
    float cash = 0.0f;  // banked at the end
    int rank = 0;       // 1 = richest
    int propsThrown = 0;
    int pitTrips = 0;
    int cashOuts = 0;
    std::vector<float> domeTimes;  // level clock of each dome bought, in order
    float longestStill = 0.0f;     // longest stretch within 0.5 m (ground plane) of one spot, s
    std::vector<int> crowd;        // members owned at each whole second of the level clock
};

struct MatchFigures {
    uint64_t seed = 0;
    float levelTime = 0.0f;
    int propsTotal = 0;                  // props free to claim when the clock started
    float lastClaim = -1.0f;             // level clock of the last claim; -1 when nothing was claimed
    float cityEmptyAt = -1.0f;           // when no prop was left to claim; -1 when some were left at the end
    std::vector<int> propsLeft;          // props free to claim at each whole second of the level clock
    int cashOutsLast20 = 0;              // props cashed out while 20 s or less remained
    int leadChangesEarning = 0;          // in the last 20 s: a player overtook the leader by earning
    int leadChangesSpending = 0;         // in the last 20 s: the leader fell back by spending
    std::vector<LeaderFigures> leaders;  // by roster position

    const LeaderFigures* Human() const { return leaders.empty() ? nullptr : &leaders.front(); }
    float RankCash(int rank) const;  // banked cash of the player at that rank (1 = richest)
};

nlohmann::ordered_json ToJson(const MatchFigures& match);
// False with a message when the text does not hold a match's figures.
bool FromJson(const nlohmann::ordered_json& json, MatchFigures& match, std::string& error);

}  // namespace lr::app
