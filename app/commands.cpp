#include "app/commands.hpp"

#include <unistd.h>

#include <new>

#include "platform/level/level_json.hpp"

namespace lr::app {

namespace {

int g_exitCode = 0;
// Made before it is needed: the handler itself must not allocate.
std::string g_outOfMemoryLine = "lootrun: out of memory\n";

void OnOutOfMemory() {
    const std::string& line = g_outOfMemoryLine;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

}  // namespace

void InstallOutOfMemoryHandler() {
    std::set_new_handler(OnOutOfMemory);
}

void SetOutOfMemoryLine(std::string line) {
    g_outOfMemoryLine = OneLineMessage(line) + "\n";
}

void RegisterCommands(CLI::App& app) {
    // Front ends add their registration here, one line each.
    RegisterSimCommand(app);
    RegisterCheckCommand(app);
    RegisterAuthorCommand(app);
#ifdef LOOTRUN_HAS_DESKTOP
    RegisterPlayCommand(app);
#endif
}

int ExitCode() {
    return g_exitCode;
}
void SetExitCode(int code) {
    g_exitCode = code;
}

}  // namespace lr::app
