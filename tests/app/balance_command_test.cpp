// lootrun balance as a level designer runs it: the figures do not depend on how many workers play
// the matches, each match is the one `lootrun sim` plays, bad overrides are refused before
// anything runs, the report page comes with its plots, and Ctrl-C keeps what was done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/watch/match_playback.hpp"
#include "run_lootrun.hpp"

// POSIX leaves this declaration to the program. The Ctrl-C test hands it to posix_spawn so that
// the child runs in the same environment as the suite.
extern char** environ;

namespace lr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ReadAll;
using testing_support::RunLootrun;
using testing_support::RunResult;

const std::string kLevels = std::string(LOOTRUN_SOURCE_DIR) + "/levels";
// Matches in these tests are four seconds long: the suite runs under the sanitizers.
const std::string kShortLevel = "LootrunManager.levelTime=4";

// Each test works in its own directory under the system's temporary one, made in SetUp and removed
// in TearDown. The name joins the process id and the test's name, so neither tests in one process
// nor suites running side by side touch each other's reports, level copies or captured output.
class BalanceCommand : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ =
            fs::temp_directory_path() / ("lootrun-balance-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended without TearDown may have left a directory of the same name, and its
        // old files could satisfy a later check. Removing a path that does not exist is not an
        // error.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    // Takes the arguments by value because the subcommand is put in front of them; callers pass
    // only what follows "balance".
    RunResult Balance(std::vector<std::string> args) const {
        args.insert(args.begin(), "balance");
        return RunLootrun(args, scratch_);
    }

    fs::path scratch_;
};

// Counts newline characters, so a last line without one is not counted. A result of 1 means one
// terminated line.
size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(BalanceCommand, TheFiguresAreTheSameForOneWorkerAndForSeveral) {
    const RunResult one =
        Balance({"--matches", "3", "--seed", "7", "--jobs", "1", "--json", "--set", kShortLevel});
    ASSERT_EQ(one.code, 0) << one.err;
    const RunResult three =
        Balance({"--matches", "3", "--seed", "7", "--jobs", "3", "--json", "--set", kShortLevel});
    ASSERT_EQ(three.code, 0) << three.err;
    // The raw text is compared rather than the parsed JSON, so the order of the matches and the
    // way numbers are written must not depend on which worker finishes first.
    EXPECT_EQ(one.out, three.out);

    const json doc = json::parse(one.out);
    EXPECT_EQ(doc["matches"], 3);
    EXPECT_TRUE(doc["complete"].get<bool>());
    const json& matches = doc["configs"][0]["matches"];
    ASSERT_EQ(matches.size(), 3u);
    for (size_t i = 0; i < matches.size(); ++i) {
        // Seeds count up from --seed in the order of the list: the three matches carry 7, 8 and 9,
        // whichever worker played them.
        EXPECT_EQ(matches[i]["seed"], 7 + i);
        EXPECT_EQ(matches[i]["levelTime"], 4.0);
        // The level clock is sampled at every whole second, from 0 to the end.
        EXPECT_EQ(matches[i]["propsLeft"].size(), 5u);
        // One entry for each player of the shipped scene, whatever the match's length.
        EXPECT_EQ(matches[i]["leaders"].size(), 6u);
    }
    EXPECT_EQ(doc["configs"][0]["summary"]["matches"], 3);
}

TEST_F(BalanceCommand, EachMatchIsTheMatchSimPlaysOnTheChangedLevel) {
    // The same change made to a copy of the level with `author ... set`, then played by sim.
    const fs::path copy = scratch_ / "levels";
    // The change is made to copies, so the shipped level files in the source tree stay as they
    // are.
    fs::create_directories(copy);
    for (const char* name : {"build.json", "launcher.json", "game.json"}) {
        fs::copy_file(fs::path(kLevels) / name, copy / name);
    }
    RunResult r = RunLootrun(
        {"author", (copy / "game.json").string(), "LootrunManager", "set", "LootrunManager.levelTime", "4"},
        scratch_);
    ASSERT_EQ(r.code, 0) << r.err;
    const RunResult sim =
        RunLootrun({"sim", "--seed", "11", "--json", "--level-dir", copy.string()}, scratch_);
    ASSERT_EQ(sim.code, 0) << sim.err;
    // The same seed and the same level time as the sim run, but given as an override on the
    // shipped level instead of an edited file.
    const RunResult balance = Balance({"--matches", "1", "--seed", "11", "--json", "--set", kShortLevel});
    ASSERT_EQ(balance.code, 0) << balance.err;

    const json standings = json::parse(sim.out)["levels"][0]["standings"];
    const json leaders = json::parse(balance.out)["configs"][0]["matches"][0]["leaders"];
    // Equal sizes are required first, because the loop uses ids from one list as positions in the
    // other.
    ASSERT_EQ(standings.size(), leaders.size());
    for (const json& s : standings) {
        // The leaders are looked up by id, not by position in the standings: a player with id 3 is
        // expected at leaders[3] whatever rank they finished at.
        const json& l = leaders[s["id"].get<size_t>()];
        EXPECT_EQ(l["name"], s["name"]);
        EXPECT_EQ(l["rank"], s["rank"]);
        // Cash is compared exactly, without a tolerance. Both runs should simulate the same match,
        // so even a small drift means they have parted.
        EXPECT_EQ(l["cash"], s["cash"]);
        EXPECT_EQ(l["cashOuts"], s["props"]);
        // Sim reports how many domes a player bought while balance lists a time for each, so the
        // list's length is held against the count.
        EXPECT_EQ(l["domeTimes"].size(), s["domes"].get<size_t>());
    }
}

TEST_F(BalanceCommand, BadOverridesAreRefusedWithOneLineBeforeAnyMatch) {
    struct Case {
        std::vector<std::string> args;
        // A fragment that must occur somewhere in the error line, not the whole line.
        std::string fault;
    };
    const Case cases[] = {
        {{"--set", "CityPlanner.rowz=3"}, "unknown field \"rowz\""},
        {{"--set", "Nothing.rows=3"}, "the game scene has no component Nothing"},
        {{"--set", "CityPlanner.rows=many"}, "wrong type"},
        {{"--set", "CityPlanner.rows=301"}, "outside the range"},
        {{"--set", "CityPlanner.rows"}, "is not [OBJECT:]COMPONENT.FIELD=VALUE"},
        {{"--set", "Nowhere:CityPlanner.rows=3"}, "no object or template at the path \"Nowhere\""},
        {{"--set", "City:LootrunManager.levelTime=3"}, "\"City\" has no component LootrunManager"},
        // Fewer columns drop two of the pits: the run would measure another level.
        {{"--set", "City:CityPlanner.columns=2"},
         "the change cannot keep the pit of block \"BLOCK, r: 0, c: 2\", outside the new 3 x 2 grid (and 3 "
         "more)"},
        {{"--compare", "AILeader.speed=9"}, "--compare AILeader.speed=9: "},
        {{"--compare", "AILeader.moveSpeed=fast"}, "wrong type"},
        {{"--human", "replay:x.txt"}, "--human must be autopilot or idle"},
    };
    for (const Case& c : cases) {
        // No short level is set here, so a command that slipped past the checks would go on to
        // fifty matches at full length.
        std::vector<std::string> args = {"--matches", "50"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Balance(args);
        EXPECT_EQ(r.code, 2) << c.fault;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the line begins with the command's name.
        EXPECT_EQ(r.err.rfind("lootrun balance: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.fault), std::string::npos) << r.err;
        // With standard output empty, a script reading it never takes a refused run for a result.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// The second configuration is the first with the --compare override laid on top. Here both set the
// same field to the same value, so with the same seeds the two must play identical matches.
TEST_F(BalanceCommand, ALevelComparedWithItselfDiffersInNothing) {
    const RunResult r =
        Balance({"--matches", "2", "--jobs", "2", "--json", "--set", kShortLevel, "--compare", kShortLevel});
    ASSERT_EQ(r.code, 0) << r.err;
    const json doc = json::parse(r.out);
    ASSERT_EQ(doc["configs"].size(), 2u);
    EXPECT_EQ(doc["configs"][0]["summary"], doc["configs"][1]["summary"]);
    // Every figure is there with its difference, and each is zero.
    std::vector<const json*> pending = {&doc["difference"]};
    size_t numbers = 0;
    // Walks the whole difference tree with an explicit stack, so figures added later are checked
    // without being named here. The stack holds pointers into doc, which must stay unchanged
    // during the walk.
    while (!pending.empty()) {
        const json* node = pending.back();
        pending.pop_back();
        if (node->is_number()) {
            ++numbers;
            EXPECT_EQ(node->get<double>(), 0.0);
        }
        // True for objects and arrays alike; iterating over either yields the child values.
        if (node->is_structured()) {
            for (const json& child : *node) {
                pending.push_back(&child);
            }
        }
    }
    // Without this count, an empty difference would pass the loop without a single check.
    EXPECT_GT(numbers, 0u);
    // The walk passes over nulls, so a share that was left out as null has to be caught by name.
    EXPECT_FALSE(doc["difference"]["shares"]["humanWins"].is_null());

    const RunResult text =
        Balance({"--matches", "1", "--set", kShortLevel, "--compare", "AILeader.moveSpeed=9"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("figure"), std::string::npos);
    EXPECT_NE(text.out.find("difference"), std::string::npos);
    // The label of B lists its overrides in the order they apply: first the shared --set, then the
    // one that only B has.
    EXPECT_NE(
        text.out.find("B: the shipped level, --set " + kShortLevel + ", --compare AILeader.moveSpeed=9"),
        std::string::npos)
        << text.out;
}

TEST_F(BalanceCommand, TheReportPageShowsEveryPlot) {
    const fs::path report = scratch_ / "report";
    const RunResult r =
        Balance({"--matches", "2", "--jobs", "2", "--set", kShortLevel, "--report", report.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string page = ReadAll(report / "index.html");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<table>"), std::string::npos);
    for (const char* plot : {"cash_by_rank", "props_left", "cash_outs", "stand_still", "domes_over_time",
                             "crowd_size", "human_rank"}) {
        const fs::path image = report / (std::string(plot) + ".png");
        // The page names each image by bare file name, so the report directory can be moved as a
        // whole.
        EXPECT_NE(page.find("src=\"" + std::string(plot) + ".png\""), std::string::npos) << plot;
        // A PNG file opens with the byte 0x89 and the letters PNG. Checking them shows that an
        // image was written, not what it depicts.
        EXPECT_EQ(ReadAll(image).substr(0, 4), "\x89PNG") << image;
    }
    const json figures = json::parse(ReadAll(report / "figures.json"));
    EXPECT_EQ(figures["configs"][0]["matches"].size(), 2u);
}

TEST_F(BalanceCommand, TheReportListsEveryMatchWithTheCommandThatWatchesIt) {
    const fs::path report = scratch_ / "report";
    const std::string faster = "AILeader.moveSpeed=9";
    const RunResult r = Balance({"--matches", "2", "--seed", "11", "--jobs", "2", "--human", "idle", "--set",
                                 kShortLevel, "--compare", faster, "--report", report.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string page = ReadAll(report / "index.html");
    const json figures = json::parse(ReadAll(report / "figures.json"));
    // The overrides behind each configuration, in the order the command must repeat them: the
    // first has only --set, the second has --set followed by --compare.
    const std::vector<std::vector<std::string>> setsOf = {{kShortLevel}, {kShortLevel, faster}};
    for (size_t c = 0; c < 2; ++c) {
        for (const json& match : figures["configs"][c]["matches"]) {
            const uint64_t seed = match["seed"];
            // The expected text is built piece by piece and must match the page exactly, so a
            // change to the order of the options in the report has to be made here as well.
            std::string command = "lootrun watch --seed " + std::to_string(seed) + " --human idle";
            for (const std::string& set : setsOf[c]) {
                command += " --set " + set;
            }
            SCOPED_TRACE(command);
            EXPECT_NE(page.find("<code>" + command + "</code>"), std::string::npos);
            // The command's match is the listed one: the same winner and the same human's rank.
            app::WatchOptions options;
            // The match is opened in process with the options the command would carry, instead of
            // starting the watch program.
            options.session.seed = seed;
            options.human = "idle";
            options.sets = setsOf[c];
            app::MatchPlayback playback;
            std::string error;
            ASSERT_TRUE(playback.Open(options, error)) << error;
            for (const json& leader : match["leaders"]) {
                const auto& standings = playback.finalResult().standings;
                const int rank = leader["rank"];
                // Keeps the index below within the standings.
                ASSERT_LE(static_cast<size_t>(rank), standings.size());
                // Standings are ordered from the winner down, so rank 1 is at index 0 and rank 6
                // at index 5.
                EXPECT_EQ(standings[static_cast<size_t>(rank - 1)].id, leader["id"].get<int>());
            }
        }
    }
}

TEST_F(BalanceCommand, CtrlCStopsCleanlyWithTheMatchesDone) {
    const fs::path out = scratch_ / "stdout.json";
    const fs::path err = scratch_ / "stderr.txt";
    // With one worker and forty matches, plenty are still to be played when the first is reported.
    // The vector must outlive the spawn call, since argv only points into its strings.
    const std::vector<std::string> args = {testing_support::kLootrun,
                                           "balance",
                                           "--matches",
                                           "40",
                                           "--jobs",
                                           "1",
                                           "--json",
                                           "--set",
                                           kShortLevel};
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files rather than pipes: the child cannot block on a full pipe, and the test
    // can reread the error file while the child runs.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Away from a terminal, progress comes as plain lines: the first says a match is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // Interrupting before a match is done would leave nothing to keep, so the test waits for the
    // first progress line. If the deadline passes the signal is sent all the same, which keeps the
    // test from hanging here, and the checks below judge the outcome.
    while (ReadAll(err).find("/40 matches") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program has to handle the signal and exit by itself; a process killed by SIGINT would
    // fail here.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // The shell convention for an interrupted command: 128 plus 2, the number of SIGINT.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(ReadAll(err).find("stopped"), std::string::npos) << ReadAll(err);
    // Parsing fails on a document cut off halfway, so the output must be complete JSON although
    // the run is not.
    const json doc = json::parse(ReadAll(out));
    EXPECT_FALSE(doc["complete"].get<bool>());
    const size_t done = doc["matches"].get<size_t>();
    EXPECT_GE(done, 1u);
    EXPECT_LT(done, 40u);
    // The top-level count, the list and the summary must agree on the matches finished, not on the
    // forty asked for.
    EXPECT_EQ(doc["configs"][0]["matches"].size(), done);
    EXPECT_EQ(doc["configs"][0]["summary"]["matches"], done);
}

}  // namespace
}  // namespace lr
