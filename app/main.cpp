// lootrun: the game's one executable. Each front end is a subcommand.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/commands.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Lootrun: lead a crowd through the city, carry loot to the pits, outearn the rivals."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every subcommand");
    lr::app::RegisterCommands(app);
    lr::app::InstallOutOfMemoryHandler();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);  // --help and the like print and succeed
        }
        // A usage fault: one line, exit 2.
        std::fprintf(stderr, "lootrun: %s (see lootrun --help)\n", e.what());
        return 2;
    }
    return lr::app::ExitCode();
}
