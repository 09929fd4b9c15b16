/*
 * Gives the subcommands their common ground: checks for option values, the search for the nearest
 * command name, the process's exit code and the way out when memory runs out. A check is a CLI11
 * validator, which accepts a value by returning an empty string and refuses it by returning the
 * message to show. The exit code and the out-of-memory line are plain globals without a lock, set
 * by a command and read later by ExitCode and by the new-handler.
 */
#include "app/commands.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <fmt/format.h>

#include "platform/level/level_json.hpp"

namespace lr::app {

namespace {

// Stays 0 unless a command sets it, so a command that reports nothing counts as a success.
int g_exitCode = 0;
// Made before it is needed: the handler itself must not allocate.
std::string g_outOfMemoryLine = "lootrun: out of memory\n";

// Called by operator new when an allocation fails. A new-handler that returns makes new try again,
// so this one has to end the process; write and _exit bypass the stdio buffers and exit handlers,
// which might allocate.
void OnOutOfMemory() {
    const std::string& line = g_outOfMemoryLine;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

}  // namespace

CLI::Validator WholeNumber(uint64_t min, uint64_t max) {
    // Built once and captured by value, since the validator outlives this call.
    const std::string range = fmt::format("{} to {}", min, max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            // Parsing stops at the first character that is no digit, so "12x" leaves `at` short of
            // the end, and a number too large for 64 bits sets `ec`.
            const auto [at, ec] = std::from_chars(text.data(), end, value);
            // all_of is true for an empty text, hence the separate test.
            const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                             [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || ec != std::errc() || at != end || value < min || value > max) {
                return fmt::format("must be a whole number from {} (got \"{}\")", range,
                                   OneLineMessage(text));
            }
            text = std::to_string(value);  // no leading zeros, so it cannot be read as octal
            return {};
        },
        range, "WHOLE NUMBER");
}

CLI::Validator PositiveSeconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            // An empty text never reaches strtod, and the test below refuses it before `end`,
            // still null, is compared. "5s" fails because `end` stops at the "s"; "1e999"
            // overflows to infinity and fails isfinite.
            const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) ||
                !(value > 0.0)) {
                return fmt::format("must be a positive number of seconds (got \"{}\")", OneLineMessage(text));
            }
            return {};
        },
        "SECONDS > 0", "SECONDS");
}

CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : std::string(); },
        "", "NOT EMPTY");
}

// With an infinite max the test against it can never fail, yet "inf" is still refused, by
// isfinite.
CLI::Validator FiniteNumber(double min, double max) {
    const std::string range =
        std::isinf(max) ? fmt::format("of at least {}", min) : fmt::format("from {} to {}", min, max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < min ||
                value > max) {
                return fmt::format("must be a number {} (got \"{}\")", range, OneLineMessage(text));
            }
            return {};
        },
        std::isinf(max) ? fmt::format("NUMBER >= {}", min) : fmt::format("NUMBER in [{} - {}]", min, max),
        "NUMBER");
}

// Returns an empty string only when no subcommand is registered; otherwise it names one however
// far off it is. On a tie the command met first wins.
std::string NearestCommand(const CLI::App& app, const std::string& typed) {
    // Edit distance with swaps of neighbours ("plya" is one step from "play").
    const auto distance = [](const std::string& a, const std::string& b) {
        // d[i][j] is the number of edits that turn the first i characters of `a` into the first j
        // of `b`.
        std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
        for (size_t i = 0; i <= a.size(); ++i) {
            d[i][0] = i;
        }
        for (size_t j = 0; j <= b.size(); ++j) {
            d[0][j] = j;
        }
        for (size_t i = 1; i <= a.size(); ++i) {
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
                // For "plya" and "play" this applies at i = j = 4: the last two letters are
                // crossed, so the cost is d[2][2] + 1 = 1 where replacing both would cost 2.
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
                }
            }
        }
        return d[a.size()][b.size()];
    };
    std::string best;
    size_t bestDistance = 0;
    // The filter that accepts everything is needed: without one CLI11 lists the subcommands that
    // were parsed, not those registered.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        const size_t d = distance(typed, sub->get_name());
        if (best.empty() || d < bestDistance) {
            best = sub->get_name();
            bestDistance = d;
        }
    }
    return best;
}

void InstallOutOfMemoryHandler() {
    std::set_new_handler(OnOutOfMemory);
}

// The allocation happens here, newline included, so that the handler can write the line as it
// stands.
void SetOutOfMemoryLine(std::string line) {
    g_outOfMemoryLine = OneLineMessage(line) + "\n";
}

int ExitCode() {
    return g_exitCode;
}
void SetExitCode(int code) {
    g_exitCode = code;
}

}  // namespace lr::app
