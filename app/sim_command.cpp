// lootrun sim: the headless match. Boots the build's scene list through the launcher, drives the
// human leader with a bot or a recording, runs the level at a fixed 60 Hz as fast as the machine
// allows and prints the standings.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/commands.hpp"
#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "app/match_report.hpp"
#include "platform/level/level_json.hpp"

namespace lr::app {

namespace {

struct SimOptions {
    uint64_t seed = kDefaultSeed;
    int levels = 1;
    std::string human = "autopilot";
    std::string trace;
    std::string levelDir;
    bool json = false;
};

// Returns the exit code: 2 when the run cannot be set up (driver, trace file or scenes), 1 when a
// level or the trace fails after that, 0 once the report is printed.
int RunSim(const SimOptions& o) {
    std::string error;
    std::unique_ptr<HumanDriver> driver = MakeHumanDriver(o.human, o.seed, error);
    if (!driver) {
        std::fprintf(stderr, "lootrun sim: %s\n", OneLineMessage(error).c_str());
        return 2;
    }
    std::ofstream traceOut;
    // Opening the trace before the boot makes an unusable path end the command before a level has
    // been played.
    if (!o.trace.empty()) {
        traceOut.open(o.trace, std::ios::trunc);
        if (!traceOut) {
            std::fprintf(stderr, "lootrun sim: cannot write the trace file %s\n",
                         OneLineMessage(o.trace).c_str());
            return 2;
        }
    }
    GameSession session;
    if (!session.Boot({o.levelDir, o.seed}, error)) {
        std::fprintf(stderr, "lootrun sim: %s\n", OneLineMessage(error).c_str());
        return 2;
    }
    MatchReporter reporter(session.context());
    int traceErrno = 0;  // why the trace stopped being written, when it did
    if (traceOut.is_open()) {
        reporter.TraceTo([&traceOut, &traceErrno](const std::string& line) {
            // A failed stream stays failed, so later lines are skipped and traceErrno keeps the
            // errno of the write that first failed.
            if (traceOut) {
                traceOut << line << '\n';
                traceErrno = traceOut ? 0 : errno;
            }
        });
    }
    // The progress line needs a terminal on stdout, several levels and no JSON. It goes to stderr,
    // so stdout carries nothing but the report.
    const bool progress = !o.json && isatty(STDOUT_FILENO) != 0 && o.levels > 1;
    std::vector<LevelResult> results;
    for (int level = 1; level <= o.levels; ++level) {
        LevelResult result;
        // Every level but the last presses reset, because that is what loads the next one: with
        // three levels, the first two press it and the third stops at its end.
        const bool pressReset = level < o.levels;
        if (!reporter.PlayLevel(session, *driver, pressReset, result, error)) {
            std::fprintf(stderr, "lootrun sim: level %d: %s\n", level, OneLineMessage(error).c_str());
            return 1;
        }
        results.push_back(std::move(result));
        if (progress) {
            std::fprintf(stderr, "\rlevel %d/%d done", level, o.levels);
            std::fflush(stderr);
        }
    }
    if (progress) {
        std::fputc('\n', stderr);
    }
    if (traceOut.is_open()) {
        // A trace cut short (a full disk) is a failure, not a match reported in full.
        traceOut.flush();
        // Lines wait in the stream's buffer, so a full disk may show up only at the flush. errno
        // is saved here, before close() can change it.
        if (!traceOut && traceErrno == 0) {
            traceErrno = errno;
        }
        traceOut.close();
        // close() does not clear an earlier failure, so this one test covers the writes, the flush
        // and the close. EIO fills in when no errno was recorded.
        if (traceOut.fail()) {
            std::fprintf(stderr, "lootrun sim: cannot write the trace file %s: %s\n",
                         OneLineMessage(o.trace).c_str(), std::strerror(traceErrno != 0 ? traceErrno : EIO));
            return 1;
        }
    }
    // Reached only after all levels have finished and the trace, if there is one, has been closed
    // without error, so a failed run prints no standings.
    std::fputs((o.json ? SummaryJson(o.seed, results) : SummaryText(results)).c_str(), stdout);
    return 0;
}

}  // namespace

void RegisterSimCommand(CLI::App& app) {
    // Parsing fills these options and the callback reads them after this function has returned, so
    // they live on the heap and the callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<SimOptions>();
    CLI::App* sim = app.add_subcommand("sim", "Play a headless match and print the standings");
    sim->add_option("--seed", options->seed, "Seed of the game's random source (default fixed)")
        ->transform(WholeNumber(0, UINT64_MAX))
        ->capture_default_str();
    sim->add_option("--levels", options->levels,
                    "Levels to play in a row through the result screen's reset button")
        ->transform(WholeNumber(1, 1000))
        ->capture_default_str();
    sim->add_option("--human", options->human, "Who plays the human leader: autopilot, idle or replay:FILE")
        ->capture_default_str();
    sim->add_option("--trace", options->trace, "Write the match's events as JSON lines to FILE")
        ->check(NotEmpty());
    sim->add_option("--level-dir", options->levelDir,
                    "Folder with build.json and the scene files (default: shipped)")
        ->check(NotEmpty());
    sim->add_flag("--json", options->json, "Print a JSON summary instead of the standings table");
    sim->callback([options] { SetExitCode(RunSim(*options)); });
}

}  // namespace lr::app
