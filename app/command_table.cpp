// The table of subcommands, built into each executable alone. The libraries hold the commands; were
// the table in one, a test linking the libraries could have it pulled in (through a command file
// taken for an inline copy of a standard function the test framework calls) and would then need
// every command, the desktop ones included, and all they stand on.
//
// lootrun (LOOTRUN_DESKTOP_BESIDE) reads the window commands' options and hands their runs to
// lootrun-desktop (LOOTRUN_HAS_DESKTOP), which runs them in this process's place; lootrun itself
// links nothing of the window, so the headless commands start without it.
#include "app/commands.hpp"
#ifdef LOOTRUN_HAS_DESKTOP
#include "app/desktop/window_runs.hpp"
#elif defined(LOOTRUN_DESKTOP_BESIDE)
#include "app/window_commands.hpp"
#endif

namespace lr::app {

void RegisterCommands(CLI::App& app, [[maybe_unused]] char** argv) {
    // Front ends add their registration here, one line each.
    RegisterSimCommand(app);
    RegisterCheckCommand(app);
    RegisterAuthorCommand(app);
#ifdef LOOTRUN_HAS_BALANCE
    RegisterBalanceCommand(app);
#endif
#ifdef LOOTRUN_HAS_DESKTOP
    RegisterPlayCommand(app, RunPlay);
    RegisterWatchCommand(app, RunWatch);
    RegisterEditCommand(app, RunEdit);
#elif defined(LOOTRUN_DESKTOP_BESIDE)
    RegisterPlayCommand(app, [argv](const PlayOptions&) { return HandOverToDesktop("play", argv); });
    RegisterWatchCommand(app,
                         [argv](const WatchCommandOptions&) { return HandOverToDesktop("watch", argv); });
    RegisterEditCommand(app, [argv](const EditOptions&) { return HandOverToDesktop("edit", argv); });
#endif
}

}  // namespace lr::app
