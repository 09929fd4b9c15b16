#pragma once
// Subcommands of lootrun. Each front end registers itself here; main() only parses.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace lr::app {

// Adds every subcommand to the application (app/command_table.cpp, built into each executable).
// `argv` is the command line, for lootrun's window commands to hand on to lootrun-desktop.
void RegisterCommands(CLI::App& app, char** argv);
// One per front end, each in its own file.
void RegisterSimCommand(CLI::App& app);
void RegisterCheckCommand(CLI::App& app);
void RegisterAuthorCommand(CLI::App& app);
void RegisterBalanceCommand(CLI::App& app);
// play, watch and edit: app/window_commands.hpp.

// Exit code chosen by the subcommand that ran.
int ExitCode();
void SetExitCode(int code);

// Checks of numbers given on the command line, to put on an option with ->transform(): decimal
// digits only, within [min, max]. (Read on its own, "-1" for an unsigned option wraps round to the
// largest value, larger values are clamped, "" reads as 0 and "010" as octal.)
CLI::Validator WholeNumber(uint64_t min, uint64_t max);
// A finite number of seconds greater than 0 ("nan" and "inf" are refused).
CLI::Validator PositiveSeconds();
// A value that names something (a folder, a file): "" is refused rather than read as the option
// left out, so `--level-dir "$DIR"` with DIR unset does not quietly play the shipped level.
CLI::Validator NotEmpty();
// A finite number from min to max (no upper end when max is infinite); "nan" is refused, as is
// "inf" (CLI::Range lets "nan" through, since no comparison with it is true).
CLI::Validator FiniteNumber(double min, double max = std::numeric_limits<double>::infinity());

// The registered subcommand whose name is nearest to `typed` (for "did you mean").
std::string NearestCommand(const CLI::App& app, const std::string& typed);

// Running out of memory anywhere in a command ends it at once with one line on standard error and
// exit 1; files it was changing are untouched, since saves only ever rename a complete file into
// place. (Unwinding a bad_alloc is not safe here: the JSON library's destructors allocate.) The
// line starts as "lootrun: out of memory"; a command says what it was doing with
// SetOutOfMemoryLine before it starts.
void InstallOutOfMemoryHandler();
void SetOutOfMemoryLine(std::string line);

}  // namespace lr::app
