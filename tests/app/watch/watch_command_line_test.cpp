// The command that watches a listed match: pasted into a shell it gives lootrun exactly the
// arguments it was made from, whatever a folder name or a --set value holds.
#include "app/watch/watch_command_line.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

namespace lr::app {
namespace {

// The words a POSIX shell splits a command line into, one per line.
std::string ShellWords(const std::string& line) {
    const std::string command = "set -- " + line + "; for w in \"$@\"; do printf '%s\\n' \"$w\"; done";
    const std::string quoted = ShellQuoted(command);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("sh -c " + quoted).c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get()) != nullptr) {
        out += buf.data();
    }
    return out;
}

TEST(WatchCommandLine, PlainWordsStayAsTheyAreAndOthersAreQuoted) {
    const struct {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"autopilot", "autopilot"},
        {"/work/levels-2", "/work/levels-2"},
        {"AILeader.moveSpeed=6.5", "AILeader.moveSpeed=6.5"},
        {"", "''"},
        {"my levels", "'my levels'"},
        {"City/BLOCK, r: 0, c: 0:Block.height=3", "'City/BLOCK, r: 0, c: 0:Block.height=3'"},
        {"it's", "'it'\\''s'"},
        {"$(rm -rf ~)", "'$(rm -rf ~)'"},
        {"a;b|c&d`e`", "'a;b|c&d`e`'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShellQuoted(c.arg), c.quoted) << c.arg;
    }
}

TEST(WatchCommandLine, TheShellGetsBackEveryArgumentExactly) {
    const std::vector<std::string> sets = {
        "LootrunManager.levelTime=60", "City/BLOCK, r: 0, c: 0:Block.height=3", "Name.text=it's $HOME `x`"};
    const std::string line = WatchCommandLine(41, "idle", "/tmp/levels with space", sets);
    EXPECT_EQ(line.rfind("lootrun watch --seed 41 --human idle --level-dir ", 0), 0u) << line;
    EXPECT_EQ(ShellWords(line),
              "lootrun\nwatch\n--seed\n41\n--human\nidle\n--level-dir\n/tmp/levels with space\n"
              "--set\nLootrunManager.levelTime=60\n--set\nCity/BLOCK, r: 0, c: 0:Block.height=3\n"
              "--set\nName.text=it's $HOME `x`\n");
    EXPECT_EQ(WatchCommandLine(7, "autopilot", "", {}), "lootrun watch --seed 7 --human autopilot");
}

}  // namespace
}  // namespace lr::app
