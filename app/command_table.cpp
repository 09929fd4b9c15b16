// The table of subcommands, built into the executable alone. The libraries hold the commands; were
// the table in one, a test linking the libraries could have it pulled in (through a command file
// taken for an inline copy of a standard function the test framework calls) and would then need
// every command, the desktop ones included, and all they stand on.
#include "app/commands.hpp"

namespace lr::app {

void RegisterCommands(CLI::App& app) {
    // Front ends add their registration here, one line each.
    RegisterSimCommand(app);
    RegisterCheckCommand(app);
    RegisterAuthorCommand(app);
#ifdef LOOTRUN_HAS_BALANCE
    RegisterBalanceCommand(app);
#endif
#ifdef LOOTRUN_HAS_DESKTOP
    RegisterPlayCommand(app);
    RegisterWatchCommand(app);
    RegisterEditCommand(app);
#endif
}

}  // namespace lr::app
