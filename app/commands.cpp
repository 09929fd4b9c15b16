#include "app/commands.hpp"

namespace lr::app {

namespace {
int g_exitCode = 0;
}  // namespace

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
#endif
}

int ExitCode() {
    return g_exitCode;
}
void SetExitCode(int code) {
    g_exitCode = code;
}

}  // namespace lr::app
