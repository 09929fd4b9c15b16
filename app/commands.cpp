#include "app/commands.hpp"

namespace lr::app {

namespace {
int g_exitCode = 0;
}  // namespace

int ExitCode() {
    return g_exitCode;
}
void SetExitCode(int code) {
    g_exitCode = code;
}

}  // namespace lr::app
