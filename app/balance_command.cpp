// lootrun balance: the level designer's instrument. Plays many seeded headless matches (each the
// match `lootrun sim --seed` plays) in worker processes, measures each from the running game and
// prints what they show together; with --compare, two versions of the level on the same seeds,
// side by side. The figures are defined in docs/BALANCE.md.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "app/balance/balance_report.hpp"
#include "app/balance/balance_summary.hpp"
#include "app/balance/balance_tables.hpp"
#include "app/balance/level_overrides.hpp"
#include "app/balance/match_recorder.hpp"
#include "app/balance/process_pool.hpp"
#include "app/balance/progress_meter.hpp"
#include "app/commands.hpp"
#include "app/count_text.hpp"
#include "app/watch/watch_command_line.hpp"
#include "platform/level/level_json.hpp"

namespace lr::app {

namespace {

using Json = nlohmann::ordered_json;

struct BalanceOptions {
    int matches = 200;
    uint64_t seed = 1;
    // The option accepts 1 and up, so 0 can only mean that it was not given.
    int jobs = 0;  // 0: every core
    std::string human = "autopilot";
    std::string levelDir;
    std::vector<std::string> sets;
    std::vector<std::string> compareSets;
    std::string compareLevelDir;
    bool json = false;
    std::string report;
};

// One version of the level the matches are played on.
struct Config {
    // Heads this version's figures: A and B in a comparison, value for a single version.
    std::string label;
    std::string levelDir;
    std::vector<std::string> changes;  // "--set X" and "--compare X", as given
    std::vector<std::string> sets;     // every change's text, in order (what lootrun watch --set takes)
    MatchSetup setup;
};

// The shell convention of 128 plus the signal number, here SIGINT's 2; a run stopped by SIGTERM
// returns it as well.
constexpr int kInterruptedExit = 130;

// Goes to stderr so that stdout carries nothing but the tables or the JSON document.
void Fail(const std::string& message) {
    std::fprintf(stderr, "lootrun balance: %s\n", OneLineMessage(message).c_str());
}

// `sets` are the --set changes, `compares` (for the second version) the --compare ones on top.
bool MakeConfig(std::string label, const std::string& levelDir, const std::vector<std::string>& sets,
                const std::vector<std::string>& compares, const std::string& human, Config& config,
                std::string& error) {
    config.label = std::move(label);
    config.levelDir = levelDir;
    config.setup.human = human;
    std::vector<FieldOverride> overrides;
    // The --set changes are queued before the --compare ones, and the option's name travels with
    // each text for the error message and the report.
    for (const auto& [option, texts] : {std::pair{"--set", &sets}, std::pair{"--compare", &compares}}) {
        for (const std::string& text : *texts) {
            FieldOverride o;
            if (!ParseFieldOverride(option, text, o, error)) {
                return false;
            }
            overrides.push_back(std::move(o));
            config.changes.push_back(fmt::format("{} {}", option, text));
            config.sets.push_back(text);
        }
    }
    // The levels are opened before any worker is forked, so a wrong folder or field is reported
    // once and not by every match.
    return OpenLevels(levelDir, overrides, config.setup.levels, error);
}

// One row per match: its seed, who won, the human's rank and the command that watches it.
Table MatchesTable(const Config& c, const std::string& title, const std::vector<MatchFigures>& matches,
                   const std::string& human) {
    Table t;
    t.title = title;
    t.columns = {"seed", "winner", "human's rank", "watch it"};
    // The folder in full, so the command works from wherever the report is read.
    const std::string levelDir = c.levelDir.empty() ? "" : std::filesystem::absolute(c.levelDir).string();
    for (const MatchFigures& m : matches) {
        std::string winner;
        for (const LeaderFigures& l : m.leaders) {
            // Stays empty if no leader has rank 1.
            winner = l.rank == 1 ? l.name : winner;
        }
        const LeaderFigures* you = m.Human();
        // Takes the bare texts in sets and not changes, whose entries already begin with an option
        // name. A match without a human leader gets an empty rank cell.
        t.rows.push_back({std::to_string(m.seed), winner, you != nullptr ? fmt::format("#{}", you->rank) : "",
                          WatchCommandLine(m.seed, human, levelDir, c.sets)});
    }
    return t;
}

// Gives, for example, "the shipped level, --set X, --compare Y", with the changes in the order
// they were queued.
std::string Describe(const Config& c) {
    std::string text = c.levelDir.empty() ? "the shipped level" : "the level in " + c.levelDir;
    for (const std::string& change : c.changes) {
        text += ", " + change;
    }
    return text;
}

// Every number of `b` minus the same one of `a`, in the shape of the summaries.
Json Difference(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        // Rounding to six decimals removes floating-point residue: 0.3 - 0.1 is stored as
        // 0.19999999999999998 and comes out as 0.2.
        return std::round((b.get<double>() - a.get<double>()) * 1e6) / 1e6;
    }
    if (a.is_object() && b.is_object()) {
        Json out = Json::object();
        for (auto it = b.begin(); it != b.end(); ++it) {
            // A key found on one side only has nothing to be compared with and is left out, as are
            // values that yield no difference, such as texts.
            if (const auto other = a.find(it.key()); other != a.end()) {
                Json d = Difference(*other, it.value());
                if (!d.is_null()) {
                    out[it.key()] = std::move(d);
                }
            }
        }
        return out;
    }
    // Lists are compared place by place, so lists of different lengths give null. Inside a list a
    // null is kept, since dropping it would shift the later places.
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        Json out = Json::array();
        for (size_t i = 0; i < a.size(); ++i) {
            out.push_back(Difference(a[i], b[i]));
        }
        return out;
    }
    return nullptr;
}

// Checks everything that can be checked before the first match and returns 2 if something is wrong
// there. Later failures return 1, a stopped run kInterruptedExit, and a full run 0.
int RunBalance(const BalanceOptions& o) {
    if (o.human != "autopilot" && o.human != "idle") {
        Fail("--human must be autopilot or idle (got '" + o.human + "')");
        return 2;
    }
    // Subtracting on the right avoids the very overflow being tested for. With 200 matches the
    // largest first seed allowed is UINT64_MAX - 199. The option's range guarantees at least one
    // match.
    if (o.seed > UINT64_MAX - static_cast<uint64_t>(o.matches - 1)) {
        // Seeds S to S+N-1 must all exist: past the largest seed they would wrap round to 0.
        Fail(fmt::format("--seed {} with --matches {}: the seeds would run past {}", o.seed, o.matches,
                         UINT64_MAX));
        return 2;
    }
    std::string error;
    std::string python;
    // Looked up now so that a missing plotter is reported at once and not after a long run.
    if (!o.report.empty() && !FindPlotter(python, error)) {
        Fail(error);
        return 2;
    }
    std::vector<Config> configs(1);
    const bool compare = !o.compareSets.empty() || !o.compareLevelDir.empty();
    if (!MakeConfig(compare ? "A" : "value", o.levelDir, o.sets, {}, o.human, configs[0], error)) {
        Fail(error);
        return 2;
    }
    if (compare) {
        configs.emplace_back();
        // The second version starts from the first one's folder and --set changes, so the two
        // differ only in what the compare options name.
        if (!MakeConfig("B", o.compareLevelDir.empty() ? o.levelDir : o.compareLevelDir, o.sets,
                        o.compareSets, o.human, configs[1], error)) {
            Fail(error);
            return 2;
        }
    }
    const size_t perConfig = static_cast<size_t>(o.matches);
    // With 200 matches and two versions there are 400 jobs. From first seed 1, job 5 plays version
    // 5 % 2 = 1 on seed 1 + 5 / 2 = 3.
    const size_t jobs = perConfig * configs.size();
    const int workers = o.jobs > 0 ? o.jobs : AvailableCores();
    // Job j plays seed j / configs of configuration j % configs: both versions advance together.
    auto seedOf = [&](size_t job) { return o.seed + job / configs.size(); };
    // Runs in the forked child, where changes to captured variables would be lost with the
    // process. The figures therefore travel back as JSON text in output.
    const PoolWork work = [&](size_t job, std::string& output, std::string& fault) {
        MatchFigures figures;
        if (!PlayMeasuredMatch(configs[job % configs.size()].setup, seedOf(job), figures, fault)) {
            return false;
        }
        output = ToJson(figures).dump();
        return true;
    };
    ProgressMeter meter(stderr, isatty(STDERR_FILENO) != 0, "matches");
    // There is no use for more workers than jobs. The meter counts jobs, so a comparison over 200
    // seeds runs up to 400.
    const PoolOutcome outcome =
        RunInProcesses(jobs, std::min<int>(workers, static_cast<int>(jobs)), work,
                       [&meter](size_t done, size_t total) { meter.Update(done, total); });
    // Ends the bar's line first, so that any message below starts on a line of its own.
    meter.Finish();
    // One failed match ends the command without any figures, even if others had finished. The job
    // number is turned back into its seed so that the match can be played again.
    if (!outcome.error.empty()) {
        Fail(outcome.failedJob ? fmt::format("seed {}: {}", seedOf(*outcome.failedJob), outcome.error)
                               : outcome.error);
        return 1;
    }
    // The seeds every configuration finished (all of them unless the run was stopped).
    std::vector<std::vector<MatchFigures>> played(configs.size());
    // A seed counts only if every version finished it, which keeps the versions paired seed for
    // seed. If a stop leaves job 4 finished but job 5 not, the third seed is dropped from both.
    for (size_t i = 0; i < perConfig; ++i) {
        bool complete = true;
        for (size_t c = 0; c < configs.size(); ++c) {
            complete = complete && outcome.outputs[i * configs.size() + c].has_value();
        }
        if (!complete) {
            continue;
        }
        for (size_t c = 0; c < configs.size(); ++c) {
            MatchFigures figures;
            std::string fault;
            // With exceptions switched off, unreadable text gives a discarded value and does not
            // throw; FromJson then decides whether the figures can be used.
            if (!FromJson(Json::parse(*outcome.outputs[i * configs.size() + c], nullptr, false), figures,
                          fault)) {
                Fail(fmt::format("seed {}: a worker's figures are unreadable: {}", o.seed + i, fault));
                return 1;
            }
            played[c].push_back(std::move(figures));
        }
    }
    // Every version holds the same number of matches, because the loop above adds a seed to all of
    // them or to none.
    const size_t done = played[0].size();
    std::vector<std::string> notes;
    if (outcome.interrupted) {
        notes.push_back(
            fmt::format("Stopped: {} of {} seeds played; the figures cover those.", done, perConfig));
        std::fprintf(stderr, "lootrun balance: stopped, %zu of %zu seeds played\n", done, perConfig);
        // With no complete seed there is nothing to summarize. Otherwise a stopped run goes on to
        // print what it has and keeps its special exit code.
        if (done == 0) {
            return kInterruptedExit;
        }
    }
    std::vector<BalanceSummary> summaries;
    std::vector<std::string> labels;
    // The ordered JSON type writes keys in the order they are added, so the order of these lines
    // is the order in the output.
    Json document;
    document["matches"] = done;
    document["firstSeed"] = o.seed;
    document["human"] = o.human;
    document["complete"] = !outcome.interrupted;
    document["configs"] = Json::array();
    for (size_t c = 0; c < configs.size(); ++c) {
        summaries.push_back(Summarize(played[c]));
        labels.push_back(configs[c].label);
        Json config;
        config["label"] = configs[c].label;
        config["levelDir"] = configs[c].levelDir.empty() ? "shipped" : configs[c].levelDir;
        config["changes"] = configs[c].changes;
        config["summary"] = ToJson(summaries.back());
        config["matches"] = Json::array();
        for (const MatchFigures& m : played[c]) {
            config["matches"].push_back(ToJson(m));
        }
        document["configs"].push_back(std::move(config));
    }
    // Position 0 is A and position 1 is B, so a positive difference means the second version's
    // figure is higher.
    if (configs.size() == 2) {
        document["difference"] =
            Difference(document["configs"][0]["summary"], document["configs"][1]["summary"]);
    }
    const std::vector<Table> tables = SummaryTables(summaries, labels);
    // The count is of seeds: a comparison over 200 seeds says 200 matches, although each was
    // played once per version.
    std::string heading =
        fmt::format("{} (seeds {}-{}), the human played by the {}", CountOf(done, "match", "matches"), o.seed,
                    o.seed + perConfig - 1, o.human == "idle" ? "idle bot" : "autopilot");
    for (const Config& c : configs) {
        heading += fmt::format("; {}{}", configs.size() > 1 ? c.label + ": " : "", Describe(c));
    }
    // Chooses only what goes to stdout; a report is written in either case if one was asked for.
    if (o.json) {
        std::fputs((document.dump(1) + "\n").c_str(), stdout);
    } else {
        std::fputs((heading + "\n\n" + TablesText(tables)).c_str(), stdout);
    }
    if (!o.report.empty()) {
        std::vector<Table> matches;
        for (size_t c = 0; c < configs.size(); ++c) {
            const std::string title = configs.size() > 1 ? configs[c].label + ": " + Describe(configs[c])
                                                         : "The matches of " + Describe(configs[c]);
            matches.push_back(MatchesTable(configs[c], title, played[c], o.human));
        }
        // The figures have already been printed by now, so a report that cannot be written costs
        // the exit code but not the results.
        if (!WriteReport(o.report, python, document, {heading, tables, notes, matches}, error)) {
            Fail(error);
            return 1;
        }
        std::fprintf(stderr, "lootrun balance: report written to %s/index.html\n", o.report.c_str());
    }
    return outcome.interrupted ? kInterruptedExit : 0;
}

}  // namespace

void RegisterBalanceCommand(CLI::App& app) {
    // Shared because the options and the callback are used after this function has returned; the
    // callback's copy keeps the values alive until then.
    auto o = std::make_shared<BalanceOptions>();
    CLI::App* cmd = app.add_subcommand(
        "balance",
        "Play many seeded headless matches and show what they say about the level's balance (figures: "
        "docs/BALANCE.md)");
    cmd->add_option("--matches", o->matches, "Matches to play, on seeds S to S+N-1")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    cmd->add_option("--seed", o->seed, "First seed")
        ->transform(WholeNumber(0, UINT64_MAX))
        ->capture_default_str();
    cmd->add_option("--jobs", o->jobs, "Worker processes (default: one per core)")
        ->check(CLI::Range(1, 1024));
    // The name is checked in RunBalance, so a wrong one is reported in this command's own words
    // with exit code 2.
    cmd->add_option("--human", o->human, "Who plays the human leader: autopilot or idle")
        ->capture_default_str();
    cmd->add_option("--level-dir", o->levelDir,
                    "Folder with build.json and the scene files (default: shipped)")
        ->check(NotEmpty());
    // Each --set takes exactly one text, so a word after it is not swallowed as a further change;
    // repeated options add up in the order given.
    cmd->add_option("--set", o->sets,
                    "Change an authored value of the game scene for this run only: "
                    "[OBJECT:]COMPONENT.FIELD=VALUE, VALUE in the notation of `lootrun author ... set`; "
                    "without OBJECT every such component, templates included (repeatable)")
        ->take_all()
        ->allow_extra_args(false);
    cmd->add_option("--compare", o->compareSets,
                    "Also play the level with this change on top of the --set ones, on the same seeds, "
                    "and show both side by side (repeatable)")
        ->allow_extra_args(false);
    cmd->add_option("--compare-level-dir", o->compareLevelDir,
                    "Also play the level in this folder on the same seeds and show both side by side")
        ->check(NotEmpty());
    cmd->add_flag("--json", o->json, "Print every figure as JSON instead of the summary tables");
    cmd->add_option("--report", o->report,
                    "Write a report page DIR/index.html with its plots (PNG, drawn by matplotlib)")
        ->check(NotEmpty());
    // The callback returns nothing, so the result of the run is handed on through SetExitCode.
    cmd->callback([o] { SetExitCode(RunBalance(*o)); });
}

}  // namespace lr::app
