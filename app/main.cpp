// lootrun: the game's one executable. Each front end is a subcommand.
#include <CLI/CLI.hpp>

#include "app/commands.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Lootrun: lead a crowd through the city, carry loot to the pits, outearn the rivals."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every subcommand");
    lr::app::RegisterCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage faults exit with 2 and one clear line (help itself exits 0).
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    return lr::app::ExitCode();
}
