// lootrun: the game's one executable. Each front end is a subcommand.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/commands.hpp"
#include "platform/level/level_json.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Lootrun: lead a crowd through the city, carry loot to the pits, outearn the rivals."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every subcommand");
    app.set_version_flag("--version", "lootrun " LOOTRUN_VERSION);
    lr::app::RegisterCommands(app, argv);
    lr::app::InstallOutOfMemoryHandler();
    // A first word that names no command: say which one was probably meant.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string typed = argv[1];
        const auto known =
            app.get_subcommands([&typed](const CLI::App* sub) { return sub->check_name(typed); });
        if (known.empty()) {
            std::fprintf(stderr,
                         "lootrun: unknown command \"%s\"; did you mean \"%s\"? (see lootrun --help)\n",
                         lr::OneLineMessage(typed).c_str(), lr::app::NearestCommand(app, typed).c_str());
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);  // --help and the like print and succeed
        }
        // A usage fault: one line, exit 2.
        // CLI11 quotes what was typed, which may be any bytes: the line stays valid text.
        std::fprintf(stderr, "lootrun: %s (see lootrun --help)\n", lr::OneLineMessage(e.what()).c_str());
        return 2;
    }
    // Output that could not be written (a full disk) is a failure, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "lootrun: cannot write the output: %s\n", std::strerror(errno));
        return lr::app::ExitCode() != 0 ? lr::app::ExitCode() : 1;
    }
    return lr::app::ExitCode();
}
