#pragma once
// Subcommands of lootrun. Each front end registers itself here; main() only parses.
#include <CLI/CLI.hpp>

namespace lr::app {

// Adds every subcommand to the application.
void RegisterCommands(CLI::App& app);
// One per front end, each in its own file.
void RegisterSimCommand(CLI::App& app);
void RegisterCheckCommand(CLI::App& app);
void RegisterAuthorCommand(CLI::App& app);
void RegisterBalanceCommand(CLI::App& app);
void RegisterPlayCommand(CLI::App& app);   // desktop builds only
void RegisterWatchCommand(CLI::App& app);  // desktop builds only

// Exit code chosen by the subcommand that ran.
int ExitCode();
void SetExitCode(int code);

}  // namespace lr::app
