/*
 * Writes a match's figures as JSON and reads them back, and finds a player's cash by rank. ToJson
 * and FromJson must use the same keys: FromJson requires each key it reads, so one added there
 * alone would make it refuse everything ToJson writes. Times are rounded to the millisecond on the
 * way out, so they may come back slightly changed.
 */
#include "app/balance/match_figures.hpp"

#include <cmath>

namespace lr::app {

namespace {

using Json = nlohmann::ordered_json;

// Times to the millisecond: readable, and what every reader of the figures sees.
double Seconds(float t) {
    // Rounds in double because a float widened as it is would show its error in the JSON: 0.1f
    // would be written as 0.10000000149011612. The marker -1 stays -1.
    return std::round(static_cast<double>(t) * 1000.0) / 1000.0;
}

// Starts from an explicit array so that an empty list is written as [] and not as null.
Json TimesJson(const std::vector<float>& times) {
    Json out = Json::array();
    for (const float t : times) {
        out.push_back(Seconds(t));
    }
    return out;
}

// Turns a missing key or a value of the wrong type into a message naming the key. Number kinds are
// converted, not refused: 3.7 read into an int gives 3.
template <typename T>
bool Read(const Json& json, const char* key, T& out, std::string& error) {
    const auto it = json.find(key);
    if (it == json.end()) {
        error = std::string("missing \"") + key + "\"";
        return false;
    }
    try {
        out = it->get<T>();
    } catch (const Json::exception& e) {
        error = std::string("\"") + key + "\": " + e.what();
        return false;
    }
    return true;
}

}  // namespace

// With equal ranks the first leader in roster order counts. A result of 0 can mean an empty bank
// or that nobody holds the rank.
float MatchFigures::RankCash(int rank) const {
    for (const LeaderFigures& leader : leaders) {
        if (leader.rank == rank) {
            return leader.cash;
        }
    }
    return 0.0f;
}

Json ToJson(const MatchFigures& match) {
    Json out;
    out["seed"] = match.seed;
    out["levelTime"] = Seconds(match.levelTime);
    out["propsTotal"] = match.propsTotal;
    out["lastClaim"] = Seconds(match.lastClaim);
    out["cityEmptyAt"] = Seconds(match.cityEmptyAt);
    out["cashOutsLast20"] = match.cashOutsLast20;
    out["leadChangesEarning"] = match.leadChangesEarning;
    out["leadChangesSpending"] = match.leadChangesSpending;
    out["propsLeft"] = match.propsLeft;
    // Set even when there are no leaders, since FromJson accepts only a list here and would refuse
    // null.
    out["leaders"] = Json::array();
    for (const LeaderFigures& leader : match.leaders) {
        Json row;
        row["id"] = leader.id;
        row["name"] = leader.name;
        row["cash"] = leader.cash;
        row["rank"] = leader.rank;
        row["propsThrown"] = leader.propsThrown;
        row["pitTrips"] = leader.pitTrips;
        row["cashOuts"] = leader.cashOuts;
        row["domeTimes"] = TimesJson(leader.domeTimes);
        row["longestStill"] = Seconds(leader.longestStill);
        row["crowd"] = leader.crowd;
        out["leaders"].push_back(std::move(row));
    }
    return out;
}

bool FromJson(const Json& json, MatchFigures& match, std::string& error) {
    if (!json.is_object()) {
        error = "not a match's figures";
        return false;
    }
    MatchFigures m;
    Json leaders;
    // Stops at the first key that fails, so the message belongs to that key. The leaders are
    // fetched as raw JSON and read row by row below.
    if (!Read(json, "seed", m.seed, error) || !Read(json, "levelTime", m.levelTime, error) ||
        !Read(json, "propsTotal", m.propsTotal, error) || !Read(json, "lastClaim", m.lastClaim, error) ||
        !Read(json, "cityEmptyAt", m.cityEmptyAt, error) ||
        !Read(json, "cashOutsLast20", m.cashOutsLast20, error) ||
        !Read(json, "leadChangesEarning", m.leadChangesEarning, error) ||
        !Read(json, "leadChangesSpending", m.leadChangesSpending, error) ||
        !Read(json, "propsLeft", m.propsLeft, error) || !Read(json, "leaders", leaders, error)) {
        return false;
    }
    if (!leaders.is_array()) {
        error = "\"leaders\" is not a list";
        return false;
    }
    // Rows keep their order, which matters because Human() takes the first leader.
    for (const Json& row : leaders) {
        LeaderFigures l;
        if (!row.is_object() || !Read(row, "id", l.id, error) || !Read(row, "name", l.name, error) ||
            !Read(row, "cash", l.cash, error) || !Read(row, "rank", l.rank, error) ||
            !Read(row, "propsThrown", l.propsThrown, error) || !Read(row, "pitTrips", l.pitTrips, error) ||
            !Read(row, "cashOuts", l.cashOuts, error) || !Read(row, "domeTimes", l.domeTimes, error) ||
            !Read(row, "longestStill", l.longestStill, error) || !Read(row, "crowd", l.crowd, error)) {
            // A row that is not an object fails before any Read call could write a message, so one
            // is supplied here.
            if (error.empty()) {
                error = "a leader's figures are not an object";
            }
            return false;
        }
        m.leaders.push_back(std::move(l));
    }
    // The caller's match is replaced only now, after every field has been read; a failure leaves
    // it unchanged.
    match = std::move(m);
    return true;
}

}  // namespace lr::app
