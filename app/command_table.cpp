// The table of subcommands, built into the executable alone: the libraries hold the commands, and
// a test linking them never needs the whole table (whose desktop commands a headless test lacks).
#include "app/commands.hpp"

namespace lr::app {

void RegisterCommands(CLI::App& app) {
    // Front ends add their registration here, one line each.
    RegisterSimCommand(app);
    RegisterCheckCommand(app);
    RegisterAuthorCommand(app);
    RegisterBalanceCommand(app);
#ifdef LOOTRUN_HAS_DESKTOP
    RegisterPlayCommand(app);
    RegisterEditCommand(app);
#endif
}

}  // namespace lr::app
