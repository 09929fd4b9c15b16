/*
 * Reduces the figures of many matches to spreads, shares with an interval and per-second curves,
 * then turns the result into JSON. Summarize first walks the matches to collect samples and
 * counts, then walks them again for each leader, and passes the samples to SpreadOf, ShareOf and
 * SeriesQuantile. ToJson lays the finished summary out under named keys and rounds it as its last
 * step. The functions share no state, so the same matches in the same order give the same summary.
 */
#include "app/balance/balance_summary.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace lr::app {

namespace {

using Json = nlohmann::ordered_json;

// Linear interpolation between the closest ranks of sorted values.
double Quantile(const std::vector<double>& sorted, double q) {
    // The values must already be sorted. An empty list is answered here because size() - 1 would
    // wrap around. For {10, 20, 40} and q = 0.9 the position is 1.8, so the result lies 0.8 of the
    // way from 20 to 40, which is 36.
    if (sorted.empty()) {
        return 0.0;
    }
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<size_t>(std::floor(at));
    // At q = 1, or with a single value, the next rank would lie past the end, so it is held at the
    // last one.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

// Per whole second, the given quantile over the matches that reached that second.
std::vector<double> SeriesQuantile(const std::vector<std::vector<int>>& series, double q) {
    // Matches may differ in length, and a shorter one drops out after its last second instead of
    // counting as zero. With {5, 3, 1} and {7} the medians are 6, 3, 1. The tail of a curve can
    // thus rest on few matches, but at least one reaches each second, so Quantile never gets an
    // empty list here.
    size_t length = 0;
    for (const auto& s : series) {
        length = std::max(length, s.size());
    }
    std::vector<double> out;
    for (size_t t = 0; t < length; ++t) {
        std::vector<double> at;
        for (const auto& s : series) {
            if (t < s.size()) {
                at.push_back(s[t]);
            }
        }
        std::sort(at.begin(), at.end());
        out.push_back(Quantile(at, q));
    }
    return out;
}

Json SpreadJson(const Spread& s) {
    // The library reads a list of pairs that each start with a string as an object, and
    // ordered_json keeps the keys in this order.
    return Json{{"count", s.count}, {"mean", s.mean}, {"median", s.median}, {"p10", s.p10},
                {"p90", s.p90},     {"min", s.min},   {"max", s.max}};
}

Json ShareJson(const Share& s) {
    return Json{{"hits", s.hits}, {"of", s.of}, {"rate", s.rate}, {"low", s.low}, {"high", s.high}};
}

// Figures rounded to a millionth, so the file reads well; the figures are the same on every run.
Json Rounded(Json json) {
    // Recurses through arrays and objects and changes only floating-point numbers, so counts, ids
    // and labels pass through as they are. 0.123456789 becomes 0.123457.
    if (json.is_number_float()) {
        return std::round(json.get<double>() * 1e6) / 1e6;
    }
    if (json.is_structured()) {
        for (auto& item : json) {
            item = Rounded(item);
        }
    }
    return json;
}

}  // namespace

Spread SpreadOf(std::vector<double> values) {
    // The list is taken by value, so sorting it leaves the caller's order alone. A count of zero
    // is what tells "no samples" from figures that really are zero. {4, 1, 3, 2} gives mean and
    // median 2.5, p10 1.3 and p90 3.7.
    Spread s;
    s.count = values.size();
    if (values.empty()) {
        return s;
    }
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (const double v : values) {
        sum += v;
    }
    s.mean = sum / static_cast<double>(values.size());
    s.median = Quantile(values, 0.5);
    s.p10 = Quantile(values, 0.1);
    s.p90 = Quantile(values, 0.9);
    s.min = values.front();
    s.max = values.back();
    return s;
}

Share ShareOf(size_t hits, size_t of) {
    // Needs hits <= of, as a rate above 1 would put a negative term under the square root. With of
    // = 0 there is no rate, and the function returns before dividing.
    Share s;
    s.hits = hits;
    s.of = of;
    if (of == 0) {
        return s;
    }
    const double n = static_cast<double>(of);
    const double p = static_cast<double>(hits) / n;
    // Wilson score interval at 95 %. Unlike the plain normal interval it keeps a width at the
    // extremes: 5 of 10 gives about 0.237 to 0.763, and 0 of 10 gives 0 to about 0.278.
    constexpr double z = 1.959963984540054;
    const double z2 = z * z;
    const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
    const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
    s.rate = p;
    // At 0 hits centre and half are equal on paper, so rounding alone could push the bound just
    // below 0; the same holds near 1 at the other end.
    s.low = std::max(0.0, centre - half);
    s.high = std::min(1.0, centre + half);
    return s;
}

BalanceSummary Summarize(const std::vector<MatchFigures>& matches) {
    BalanceSummary out;
    out.matches = matches.size();
    if (matches.empty()) {
        return out;
    }
    // The seeds come from the two ends of the list, so they bound the range only if the matches
    // are in seed order. The level time is that of the first match.
    out.firstSeed = matches.front().seed;
    out.lastSeed = matches.back().seed;
    out.levelTime = matches.front().levelTime;
    size_t roster = 0;
    for (const MatchFigures& m : matches) {
        roster = std::max(roster, m.leaders.size());
    }
    std::vector<double> lastClaim, cityEmptyAt, propsTotal, cashOutsLast20, earning, spending, rank1,
        rankLast, ratio, humanRank, longestStill;
    size_t lateClaims = 0, neverEmpty = 0, lateCashOuts = 0, rivalsThrow = 0, nobodyStill = 0, rivalsMove = 0,
           humanWins = 0, humanLast = 0, withinFive = 0, lateEarning = 0, lateSpending = 0;
    // Index 0 counts first places. The size is that of the largest roster, so smaller matches fit
    // as well.
    out.humanRanks.assign(roster, 0);
    std::vector<std::vector<int>> propsLeft;
    for (const MatchFigures& m : matches) {
        // A negative time is treated as "did not happen". Such a match stays out of the spread but
        // still counts in the share's total, as a miss.
        if (m.lastClaim >= 0.0f) {
            lastClaim.push_back(m.lastClaim);
        }
        lateClaims += m.lastClaim >= 0.0f && m.lastClaim >= m.levelTime - kLateClaimWindow ? 1 : 0;
        if (m.cityEmptyAt >= 0.0f) {
            cityEmptyAt.push_back(m.cityEmptyAt);
        } else {
            // Each match lands either in the spread or in this count, so the two add up to the
            // number of matches.
            ++neverEmpty;
        }
        propsTotal.push_back(m.propsTotal);
        cashOutsLast20.push_back(m.cashOutsLast20);
        lateCashOuts += m.cashOutsLast20 > 0 ? 1 : 0;
        earning.push_back(m.leadChangesEarning);
        spending.push_back(m.leadChangesSpending);
        lateEarning += m.leadChangesEarning > 0 ? 1 : 0;
        lateSpending += m.leadChangesSpending > 0 ? 1 : 0;
        const double first = m.RankCash(1);
        const double last = m.RankCash(static_cast<int>(m.leaders.size()));
        rank1.push_back(first);
        rankLast.push_back(last);
        // No ratio exists when the last place has nothing, so the spread may cover fewer matches
        // than the share. The share multiplies instead of dividing and so covers them all: 500
        // against 0 is outside the limit, 0 against 0 is within it.
        if (last > 0.0) {
            ratio.push_back(first / last);
        }
        withinFive += first <= kCashRatioLimit * last ? 1 : 0;
        // Both flags start true and one rival is enough to clear them, so a match without rivals
        // counts as a hit for both. Id 0 is skipped for these flags, yet its stand-still does
        // count towards the longest one.
        bool everyRivalThrows = true;
        bool rivalsKeepMoving = true;
        double still = 0.0;
        for (const LeaderFigures& l : m.leaders) {
            still = std::max(still, static_cast<double>(l.longestStill));
            if (l.id != 0) {
                everyRivalThrows = everyRivalThrows && l.propsThrown >= kRivalThrowsWanted;
                rivalsKeepMoving = rivalsKeepMoving && l.longestStill <= kStillLimit;
            }
        }
        longestStill.push_back(still);
        nobodyStill += still <= kStillLimit ? 1 : 0;
        rivalsThrow += everyRivalThrows ? 1 : 0;
        rivalsMove += rivalsKeepMoving ? 1 : 0;
        // A match with no human, or with one left unranked, adds no rank, win or last place, but
        // remains in the total the shares divide by. In a match with a single leader, rank 1 is
        // both a win and a last place.
        if (const LeaderFigures* human = m.Human(); human != nullptr && human->rank > 0) {
            humanRank.push_back(human->rank);
            humanWins += human->rank == 1 ? 1 : 0;
            humanLast += human->rank == static_cast<int>(m.leaders.size()) ? 1 : 0;
            // Guards the write below, since a rank beyond the roster would land outside the
            // vector.
            if (static_cast<size_t>(human->rank) <= out.humanRanks.size()) {
                ++out.humanRanks[static_cast<size_t>(human->rank) - 1];
            }
        }
        propsLeft.push_back(m.propsLeft);
    }
    const size_t n = matches.size();
    out.lastClaim = SpreadOf(lastClaim);
    out.cityEmptyAt = SpreadOf(cityEmptyAt);
    out.propsTotal = SpreadOf(propsTotal);
    out.cashOutsLast20 = SpreadOf(cashOutsLast20);
    out.leadChangesEarning = SpreadOf(earning);
    out.leadChangesSpending = SpreadOf(spending);
    out.rank1Cash = SpreadOf(rank1);
    out.rankLastCash = SpreadOf(rankLast);
    out.cashRatio = SpreadOf(ratio);
    out.humanRank = SpreadOf(humanRank);
    out.longestStill = SpreadOf(longestStill);
    // These shares all divide by the full number of matches, while a spread's count says how many
    // matches gave it a value.
    out.lateLastClaim = ShareOf(lateClaims, n);
    out.cityNeverEmpty = ShareOf(neverEmpty, n);
    out.lateCashOut = ShareOf(lateCashOuts, n);
    out.rivalsThrowThree = ShareOf(rivalsThrow, n);
    out.nobodyStill = ShareOf(nobodyStill, n);
    out.rivalsNeverStill = ShareOf(rivalsMove, n);
    out.humanWins = ShareOf(humanWins, n);
    out.humanLast = ShareOf(humanLast, n);
    out.cashWithinFiveTimes = ShareOf(withinFive, n);
    out.lateLeadByEarning = ShareOf(lateEarning, n);
    out.lateLeadBySpending = ShareOf(lateSpending, n);
    out.propsLeftMedian = SeriesQuantile(propsLeft, 0.5);
    out.propsLeftP10 = SeriesQuantile(propsLeft, 0.1);
    out.propsLeftP90 = SeriesQuantile(propsLeft, 0.9);

    // Here leaders are picked by position, so in every match the leader at index i must be the one
    // with id i. The loop above goes by the id field instead.
    for (size_t id = 0; id < roster; ++id) {
        LeaderSummary leader;
        leader.id = static_cast<int>(id);
        std::vector<double> cash, thrown, trips, cashOuts, domes, domeTimes, still;
        std::vector<std::vector<int>> crowd;
        size_t wins = 0;
        for (const MatchFigures& m : matches) {
            if (id >= m.leaders.size()) {
                continue;
            }
            const LeaderFigures& l = m.leaders[id];
            // The first match with this leader sets the label. Id 0 keeps its own name; the others
            // are numbered, as in "rival 2", so one label holds across all matches.
            if (leader.label.empty()) {
                leader.label = id == 0 ? l.name : fmt::format("rival {}", id);
            }
            cash.push_back(l.cash);
            thrown.push_back(l.propsThrown);
            trips.push_back(l.pitTrips);
            cashOuts.push_back(l.cashOuts);
            domes.push_back(static_cast<double>(l.domeTimes.size()));
            // Purchase times are pooled over all matches, one sample per purchase, while the dome
            // count is one sample per match. Two matches with 3 and 0 purchases give a dome count
            // averaging 1.5 over 2 samples, but 3 samples of dome time.
            domeTimes.insert(domeTimes.end(), l.domeTimes.begin(), l.domeTimes.end());
            still.push_back(l.longestStill);
            crowd.push_back(l.crowd);
            wins += l.rank == 1 ? 1 : 0;
        }
        leader.cash = SpreadOf(cash);
        leader.propsThrown = SpreadOf(thrown);
        leader.pitTrips = SpreadOf(trips);
        leader.cashOuts = SpreadOf(cashOuts);
        leader.domes = SpreadOf(domes);
        leader.domeTime = SpreadOf(domeTimes);
        leader.longestStill = SpreadOf(still);
        // Divides by the matches this leader took part in, not by all of them; cash has exactly
        // one entry for each.
        leader.wins = ShareOf(wins, cash.size());
        leader.crowdMedian = SeriesQuantile(crowd, 0.5);
        out.leaders.push_back(std::move(leader));
    }
    return out;
}

Json ToJson(const BalanceSummary& s) {
    Json out;
    out["matches"] = s.matches;
    out["firstSeed"] = s.firstSeed;
    out["lastSeed"] = s.lastSeed;
    out["levelTime"] = s.levelTime;
    Json shares;
    shares["lateLastClaim"] = ShareJson(s.lateLastClaim);
    shares["cityNeverEmpty"] = ShareJson(s.cityNeverEmpty);
    shares["lateCashOut"] = ShareJson(s.lateCashOut);
    shares["rivalsThrowThree"] = ShareJson(s.rivalsThrowThree);
    shares["nobodyStill"] = ShareJson(s.nobodyStill);
    shares["rivalsNeverStill"] = ShareJson(s.rivalsNeverStill);
    shares["humanWins"] = ShareJson(s.humanWins);
    shares["humanLast"] = ShareJson(s.humanLast);
    shares["cashWithinFiveTimes"] = ShareJson(s.cashWithinFiveTimes);
    shares["lateLeadByEarning"] = ShareJson(s.lateLeadByEarning);
    shares["lateLeadBySpending"] = ShareJson(s.lateLeadBySpending);
    out["shares"] = std::move(shares);
    Json spreads;
    spreads["lastClaim"] = SpreadJson(s.lastClaim);
    spreads["cityEmptyAt"] = SpreadJson(s.cityEmptyAt);
    spreads["propsTotal"] = SpreadJson(s.propsTotal);
    spreads["cashOutsLast20"] = SpreadJson(s.cashOutsLast20);
    spreads["leadChangesEarning"] = SpreadJson(s.leadChangesEarning);
    spreads["leadChangesSpending"] = SpreadJson(s.leadChangesSpending);
    spreads["rank1Cash"] = SpreadJson(s.rank1Cash);
    spreads["rankLastCash"] = SpreadJson(s.rankLastCash);
    spreads["cashRatio"] = SpreadJson(s.cashRatio);
    spreads["humanRank"] = SpreadJson(s.humanRank);
    spreads["longestStill"] = SpreadJson(s.longestStill);
    out["spreads"] = std::move(spreads);
    out["humanRanks"] = s.humanRanks;
    // In all three lists the index is the second of the match, and they have equal length because
    // they come from the same series.
    out["propsLeft"] = Json{{"median", s.propsLeftMedian}, {"p10", s.propsLeftP10}, {"p90", s.propsLeftP90}};
    // Set before the loop so that a summary without leaders still writes an empty array under this
    // key.
    out["leaders"] = Json::array();
    for (const LeaderSummary& l : s.leaders) {
        Json row;
        row["id"] = l.id;
        row["label"] = l.label;
        row["cash"] = SpreadJson(l.cash);
        row["propsThrown"] = SpreadJson(l.propsThrown);
        row["pitTrips"] = SpreadJson(l.pitTrips);
        row["cashOuts"] = SpreadJson(l.cashOuts);
        row["domes"] = SpreadJson(l.domes);
        row["domeTime"] = SpreadJson(l.domeTime);
        row["longestStill"] = SpreadJson(l.longestStill);
        row["wins"] = ShareJson(l.wins);
        row["crowdMedian"] = l.crowdMedian;
        out["leaders"].push_back(std::move(row));
    }
    // Rounding waits until the whole tree is built, so it touches only the output and the summary
    // itself keeps full precision.
    return Rounded(std::move(out));
}

}  // namespace lr::app
