/*
 * Builds the shell command that opens a given match for watching, quoting each free-text argument
 * so that a POSIX shell passes it on unchanged as one word.
 */
#include "app/watch/watch_command_line.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace lr::app {

std::string ShellQuoted(const std::string& arg) {
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("-_./:=,+@%").find(c) != std::string_view::npos;
    };
    // all_of holds for an empty string, so that case is tested apart; it must become '' or the
    // argument would vanish.
    if (!arg.empty() && std::all_of(arg.begin(), arg.end(), plain)) {
        return arg;
    }
    std::string out = "'";
    for (const char c : arg) {
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and reopens: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string WatchCommandLine(uint64_t seed, const std::string& human, const std::string& levelDir,
                             const std::vector<std::string>& sets) {
    std::string line = fmt::format("lootrun watch --seed {} --human {}", seed, ShellQuoted(human));
    if (!levelDir.empty()) {
        line += " --level-dir " + ShellQuoted(levelDir);
    }
    for (const std::string& set : sets) {
        line += " --set " + ShellQuoted(set);
    }
    return line;
}

}  // namespace lr::app
