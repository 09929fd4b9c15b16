#pragma once
// The command that watches one match, for reports that list matches: `lootrun watch --seed N
// --human H [--level-dir DIR] [--set X]...`, each argument quoted for a POSIX shell where it needs
// it, so the line can be pasted into a terminal as it stands.
#include <cstdint>
#include <string>
#include <vector>

namespace lr::app {

// The argument as one shell word: as it is when it holds only characters no shell treats
// specially, else in single quotes (a quote inside written as '\'').
std::string ShellQuoted(const std::string& arg);

// levelDir empty: the shipped levels (no option); sets: the --set changes, in order.
std::string WatchCommandLine(uint64_t seed, const std::string& human, const std::string& levelDir,
                             const std::vector<std::string>& sets);

}  // namespace lr::app
