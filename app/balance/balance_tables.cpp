/*
 * Turns balance summaries into rows of text, and those rows into plain-text or HTML tables. Two
 * lists of figures, one for the match and one for a leader, pair each label with a unit and small
 * functions that read the raw number from a summary. SummaryTables runs these over the summaries
 * and formats the results by unit, so a new figure needs only a new list entry. Exactly two
 * summaries give a difference column, the second minus the first; otherwise the detail column and
 * the leaders table come from the first summary. Rounding is finished once the cells exist, so
 * TablesText and TablesHtml handle strings only.
 */
#include "app/balance/balance_tables.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

namespace lr::app {

namespace {

// The unit decides both how a value is printed in Format and how a change is printed in
// FormatDifference, so a new unit needs a case in each.
enum class Unit { Share, Seconds, Cash, Count, Ratio };

// One figure: how to read it from a summary and how to print it.
struct Figure {
    std::string label;
    Unit unit;
    // Gives the unformatted number, because SummaryTables subtracts two of these before it rounds.
    std::function<double(const BalanceSummary&)> value;
    // Used only when the last column is "detail"; a comparison of two summaries never calls it.
    std::function<std::string(const BalanceSummary&)> detail;
    // False when no match gave the figure (no city emptied, say): it is shown as "-".
    std::function<bool(const BalanceSummary&)> present = [](const BalanceSummary&) { return true; };
};

// Shares arrive as fractions and are scaled here: 0.256 becomes "25.6%". Count leaves the switch
// and takes the two decimals at the end, since a mean of whole counts is seldom whole itself.
std::string Format(Unit unit, double v) {
    switch (unit) {
        case Unit::Share:
            return fmt::format("{:.1f}%", v * 100.0);
        case Unit::Seconds:
            return fmt::format("{:.1f} s", v);
        case Unit::Cash:
            return fmt::format("${:.0f}", v);
        case Unit::Ratio:
            return fmt::format("{:.2f}x", v);
        case Unit::Count:
            break;
    }
    return fmt::format("{:.2f}", v);
}

// A difference at the precision it is shown with, so nothing reads as "-0.0".
std::string FormatDifference(Unit unit, double d) {
    // Adding 0.0 turns a negative zero into a positive one. A change of -0.0004 in a share gives
    // round(-0.4) = -0.0, and after the addition prints as "+0.0 pp".
    auto shown = [d](double scale) { return std::round(d * scale) / scale + 0.0; };
    switch (unit) {
        case Unit::Share:
            // One decimal of a percentage point is a thousandth of the fraction, hence the scale
            // of 1000: a change of 0.0627 rounds to 0.063 and reads "+6.3 pp".
            return fmt::format("{:+.1f} pp", shown(1000.0) * 100.0);
        case Unit::Seconds:
            return fmt::format("{:+.1f} s", shown(10.0));
        case Unit::Cash: {
            // The sign goes before the dollar sign, so it is chosen by hand and the amount printed
            // without one: -12.4 gives "-$12". Testing the rounded value makes -0.4 read "+$0".
            const double v = shown(1.0);
            return fmt::format("{}${:.0f}", v < 0.0 ? "-" : "+", std::fabs(v));
        }
        case Unit::Ratio:
            return fmt::format("{:+.2f}x", shown(100.0));
        case Unit::Count:
            break;
    }
    return fmt::format("{:+.2f}", shown(100.0));
}

// The bounds are fractions like the rate: 12 hits of 40 with bounds 0.181 and 0.454 read "12 of
// 40, 95%: 18.1-45.4%".
std::string Interval(const Share& s) {
    return fmt::format("{} of {}, 95%: {:.1f}-{:.1f}%", s.hits, s.of, s.low * 100.0, s.high * 100.0);
}

std::string Range(const Spread& s, Unit unit) {
    return fmt::format("p10 {}, p90 {}, max {}", Format(unit, s.p10), Format(unit, s.p90),
                       Format(unit, s.max));
}

// The pointer to member is captured, not a value, so the same figure can read its share from
// whichever summary is passed later. `present` keeps its default, so a share is never shown as
// "-".
Figure ShareFigure(std::string label, Share BalanceSummary::*share) {
    return {std::move(label), Unit::Share, [share](const BalanceSummary& s) { return (s.*share).rate; },
            [share](const BalanceSummary& s) { return Interval(s.*share); }};
}

// A spread over no values has a median of 0 by default, which would look like a measurement; the
// count test makes the table show "-" instead.
Figure MedianFigure(std::string label, Unit unit, Spread BalanceSummary::*spread) {
    return {std::move(label), unit, [spread](const BalanceSummary& s) { return (s.*spread).median; },
            [spread, unit](const BalanceSummary& s) { return Range(s.*spread, unit); },
            [spread](const BalanceSummary& s) { return (s.*spread).count > 0; }};
}

// Differs from MedianFigure only in the value it reads. For small counts the mean shows changes
// that the median hides: 0, 0 and 1 have a median of 0 but a mean of 0.33.
Figure MeanFigure(std::string label, Unit unit, Spread BalanceSummary::*spread) {
    return {std::move(label), unit, [spread](const BalanceSummary& s) { return (s.*spread).mean; },
            [spread, unit](const BalanceSummary& s) { return Range(s.*spread, unit); },
            [spread](const BalanceSummary& s) { return (s.*spread).count > 0; }};
}

// The order of the calls is the order of the table's rows. Limits such as "10 s", "3+" and "5x"
// are plain text in the labels and do not follow the constants in balance_summary.hpp, so a
// changed constant needs its label changed too.
std::vector<Figure> MatchFiguresList() {
    std::vector<Figure> f;
    f.push_back(ShareFigure("last claim in the final 10 s", &BalanceSummary::lateLastClaim));
    f.push_back(ShareFigure("props still free at the end", &BalanceSummary::cityNeverEmpty));
    f.push_back(ShareFigure("a cash-out in the last 20 s", &BalanceSummary::lateCashOut));
    f.push_back(ShareFigure("every rival throws 3+ props", &BalanceSummary::rivalsThrowThree));
    f.push_back(ShareFigure("nobody stands still over 3 s", &BalanceSummary::nobodyStill));
    f.push_back(ShareFigure("no rival stands still over 3 s", &BalanceSummary::rivalsNeverStill));
    f.push_back(ShareFigure("human wins", &BalanceSummary::humanWins));
    f.push_back(ShareFigure("human comes last", &BalanceSummary::humanLast));
    f.push_back(ShareFigure("rank-1 cash at most 5x the last's", &BalanceSummary::cashWithinFiveTimes));
    f.push_back(ShareFigure("lead changes by earning, last 20 s", &BalanceSummary::lateLeadByEarning));
    f.push_back(ShareFigure("lead changes by spending, last 20 s", &BalanceSummary::lateLeadBySpending));
    f.push_back(MedianFigure("last prop claimed at (median)", Unit::Seconds, &BalanceSummary::lastClaim));
    // Written out instead of using MedianFigure because the detail also has to say how many
    // matches the median rests on, for example "7 of 20 emptied".
    f.push_back({"city empty at (median of those emptied)", Unit::Seconds,
                 [](const BalanceSummary& s) { return s.cityEmptyAt.median; },
                 [](const BalanceSummary& s) {
                     return fmt::format("{} of {} emptied, p10 {:.1f} s, p90 {:.1f} s", s.cityEmptyAt.count,
                                        s.matches, s.cityEmptyAt.p10, s.cityEmptyAt.p90);
                 },
                 [](const BalanceSummary& s) { return s.cityEmptyAt.count > 0; }});
    f.push_back(MedianFigure("props in the city", Unit::Count, &BalanceSummary::propsTotal));
    f.push_back(
        MeanFigure("cash-outs in the last 20 s (mean)", Unit::Count, &BalanceSummary::cashOutsLast20));
    f.push_back(
        MeanFigure("lead changes by earning (mean)", Unit::Count, &BalanceSummary::leadChangesEarning));
    f.push_back(
        MeanFigure("lead changes by spending (mean)", Unit::Count, &BalanceSummary::leadChangesSpending));
    f.push_back(MedianFigure("rank-1 cash (median)", Unit::Cash, &BalanceSummary::rank1Cash));
    f.push_back(MedianFigure("last rank's cash (median)", Unit::Cash, &BalanceSummary::rankLastCash));
    f.push_back(MedianFigure("rank-1 / last rank cash (median)", Unit::Ratio, &BalanceSummary::cashRatio));
    f.push_back({"human rank (mean)", Unit::Count, [](const BalanceSummary& s) { return s.humanRank.mean; },
                 [](const BalanceSummary& s) {
                     // Lists how often each rank came up: counts of 5, 3 and 2 read "#1 5, #2 3,
                     // #3 2". Index 0 holds rank 1, hence the i + 1.
                     std::string text;
                     for (size_t i = 0; i < s.humanRanks.size(); ++i) {
                         text += fmt::format("{}#{} {}", text.empty() ? "" : ", ", i + 1, s.humanRanks[i]);
                     }
                     return text;
                 }});
    f.push_back(
        MedianFigure("longest stand-still of anyone (median)", Unit::Seconds, &BalanceSummary::longestStill));
    return f;
}

// The leaders' figures: each reads one spread or share of a leader.
struct LeaderFigure {
    std::string label;
    Unit unit;
    std::function<double(const LeaderSummary&)> value;
    // Entries that leave this out keep the default. The time of a dome purchase sets it, as a
    // leader who bought none has no such time.
    std::function<bool(const LeaderSummary&)> present = [](const LeaderSummary&) { return true; };
};

// The order here is the row order in both layouts of the leaders table.
std::vector<LeaderFigure> LeaderFiguresList() {
    return {
        {"cash (median)", Unit::Cash, [](const LeaderSummary& l) { return l.cash.median; }},
        {"props thrown (mean)", Unit::Count, [](const LeaderSummary& l) { return l.propsThrown.mean; }},
        {"props thrown (fewest)", Unit::Count, [](const LeaderSummary& l) { return l.propsThrown.min; }},
        {"pit trips (mean)", Unit::Count, [](const LeaderSummary& l) { return l.pitTrips.mean; }},
        {"cash-outs (mean)", Unit::Count, [](const LeaderSummary& l) { return l.cashOuts.mean; }},
        {"domes (mean)", Unit::Count, [](const LeaderSummary& l) { return l.domes.mean; }},
        {"dome bought at (median)", Unit::Seconds, [](const LeaderSummary& l) { return l.domeTime.median; },
         [](const LeaderSummary& l) { return l.domeTime.count > 0; }},
        {"longest still (median)", Unit::Seconds,
         [](const LeaderSummary& l) { return l.longestStill.median; }},
        {"longest still (max)", Unit::Seconds, [](const LeaderSummary& l) { return l.longestStill.max; }},
        {"wins", Unit::Share, [](const LeaderSummary& l) { return l.wins.rate; }},
    };
}

// Text wider than the column is returned whole. The comparison comes before the subtraction
// because size_t cannot go below zero and would wrap to a huge padding.
std::string Padded(const std::string& text, size_t width, bool right) {
    const size_t pad = width > text.size() ? width - text.size() : 0;
    return right ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
}

}  // namespace

std::vector<Table> SummaryTables(const std::vector<BalanceSummary>& summaries,
                                 const std::vector<std::string>& labels) {
    std::vector<Table> tables;
    // Everything below reads summaries[0], so an empty list has to leave here, with no tables at
    // all.
    if (summaries.empty()) {
        return tables;
    }
    const bool compare = summaries.size() == 2;
    Table match;
    match.title = "the match";
    match.columns = {"figure"};
    for (size_t i = 0; i < summaries.size(); ++i) {
        // A summary without a label is named by its position: the second one becomes "run 2".
        match.columns.push_back(i < labels.size() ? labels[i] : fmt::format("run {}", i + 1));
    }
    match.columns.push_back(compare ? "difference" : "detail");
    for (const Figure& f : MatchFiguresList()) {
        std::vector<std::string> row = {f.label};
        // Turns false as soon as one summary lacks the figure. A difference or detail built on a
        // missing value would be meaningless, so that cell becomes "-" or stays blank.
        bool everywhere = true;
        for (const BalanceSummary& s : summaries) {
            row.push_back(f.present(s) ? Format(f.unit, f.value(s)) : "-");
            everywhere = everywhere && f.present(s);
        }
        if (compare) {
            // Subtracts the unrounded values, so the result can differ from what the two cells
            // suggest: 10.04 s and 10.06 s are shown as 10.0 s and 10.1 s, yet their difference
            // reads "+0.0 s".
            row.push_back(everywhere ? FormatDifference(f.unit, f.value(summaries[1]) - f.value(summaries[0]))
                                     : "-");
        } else {
            row.push_back(everywhere ? f.detail(summaries[0]) : "");
        }
        match.rows.push_back(std::move(row));
    }
    // Takes the run names from between the first and the last column. This has to happen before
    // `match` is moved into the list; in a comparison it holds exactly the two names used below.
    const std::vector<std::string> runColumns(match.columns.begin() + 1, match.columns.end() - 1);
    tables.push_back(std::move(match));

    const std::vector<LeaderFigure> figures = LeaderFiguresList();
    Table leaders;
    leaders.title = "the leaders";
    if (!compare) {
        // One column per leader keeps the table narrow.
        leaders.columns = {"figure"};
        for (const LeaderSummary& l : summaries[0].leaders) {
            leaders.columns.push_back(l.label);
        }
        for (const LeaderFigure& f : figures) {
            std::vector<std::string> row = {f.label};
            for (const LeaderSummary& l : summaries[0].leaders) {
                row.push_back(f.present(l) ? Format(f.unit, f.value(l)) : "-");
            }
            leaders.rows.push_back(std::move(row));
        }
    } else {
        leaders.columns = {"leader", "figure", runColumns[0], runColumns[1], "difference"};
        // The two rosters may differ in size. Leaders are paired by roster position up to the
        // shorter one, so 4 against 6 leaders gives 4 pairs, each named after the first summary's
        // leader.
        const size_t roster = std::min(summaries[0].leaders.size(), summaries[1].leaders.size());
        for (size_t id = 0; id < roster; ++id) {
            const LeaderSummary& a = summaries[0].leaders[id];
            const LeaderSummary& b = summaries[1].leaders[id];
            for (const LeaderFigure& f : figures) {
                const bool both = f.present(a) && f.present(b);
                leaders.rows.push_back({a.label, f.label, f.present(a) ? Format(f.unit, f.value(a)) : "-",
                                        f.present(b) ? Format(f.unit, f.value(b)) : "-",
                                        both ? FormatDifference(f.unit, f.value(b) - f.value(a)) : "-"});
            }
        }
    }
    tables.push_back(std::move(leaders));
    return tables;
}

std::string TablesText(const std::vector<Table>& tables) {
    std::string out;
    for (const Table& t : tables) {
        // Each column is as wide as its longest text, header included, so all rows have to be
        // measured before the first line is written. Rows shorter than the header count as blank
        // there, and cells beyond the header are left out.
        std::vector<size_t> widths(t.columns.size(), 0);
        for (size_t c = 0; c < t.columns.size(); ++c) {
            widths[c] = t.columns[c].size();
            for (const auto& row : t.rows) {
                widths[c] = std::max(widths[c], c < row.size() ? row[c].size() : 0);
            }
        }
        auto line = [&](const std::vector<std::string>& cells) {
            std::string text;
            for (size_t c = 0; c < t.columns.size(); ++c) {
                const std::string& cell = c < cells.size() ? cells[c] : std::string();
                // The first column is a name, the last of the match table a note: both read left.
                const bool left = c == 0 || (t.columns[c] == "detail") || (t.columns[c] == "figure");
                // Numbers are padded on the left so that their right ends line up under the
                // header, with two spaces between columns.
                text += (c == 0 ? "" : "  ") + Padded(cell, widths[c], !left);
            }
            // Padding a left-aligned last column, or blank cells, leaves spaces at the end of the
            // line; they are dropped here.
            while (!text.empty() && text.back() == ' ') {
                text.pop_back();
            }
            return text + "\n";
        };
        // Puts a blank line between tables but none before the first.
        out += (out.empty() ? "" : "\n") + t.title + "\n";
        out += line(t.columns);
        for (const auto& row : t.rows) {
            out += line(row);
        }
    }
    return out;
}

// Works in one pass over the input, so the "&" of an entity just added is not escaped again: "a<b
// & c" becomes "a&lt;b &amp; c". A single quote passes unchanged, so an attribute holding the
// result needs double quotes.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Produces headings and tables only, to be placed inside a page. Titles, headers and cells are all
// escaped, since a leader's label can be a name with any characters in it.
std::string TablesHtml(const std::vector<Table>& tables) {
    std::string out;
    for (const Table& t : tables) {
        out += "<h2>" + HtmlEscape(t.title) + "</h2>\n<table>\n<tr>";
        for (const std::string& c : t.columns) {
            out += "<th>" + HtmlEscape(c) + "</th>";
        }
        out += "</tr>\n";
        for (const auto& row : t.rows) {
            out += "<tr>";
            for (const std::string& cell : row) {
                out += "<td>" + HtmlEscape(cell) + "</td>";
            }
            out += "</tr>\n";
        }
        out += "</table>\n";
    }
    return out;
}

}  // namespace lr::app
