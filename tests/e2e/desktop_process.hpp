#pragma once
// Running the built lootrun for the desktop tests: under a virtual display with Mesa's software
// renderer, or with no display at all, and reading what it wrote.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace lr::test {

inline bool HaveVirtualDisplay() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

inline int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command line that runs lootrun with `args` in a window of a virtual display. The display and
// GL driver libraries the window loads keep allocations to the end of the process (some from
// modules they unload), so the game's leak check stays off for this child; the game's own memory
// is leak-checked by every other test.
inline std::string Xvfb(const std::string& args) {
    return "xvfb-run -a -s '-screen 0 1280x1024x24' env LIBGL_ALWAYS_SOFTWARE=1 "
           "ASAN_OPTIONS=detect_leaks=0 " +
           std::string(LOOTRUN_EXE) + " " + args;
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs lootrun with no display at all. The display libraries SDL probes keep memory to the end of
// the process, so the leak check stays off for this child as for the windowed runs. `env` is more
// VAR=VALUE words for the child; `exe` another way to start it (default: the built lootrun).
inline CliRun RunHeadless(const std::string& args, const std::string& env = "",
                          const std::string& exe = LOOTRUN_EXE) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lootrun-cli-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string command =
        "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; export ASAN_OPTIONS=detect_leaks=0 " + env + "; " +
        exe + " " + args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    const int status = std::system(command.c_str());
    CliRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(dir / "out");
    r.err = Slurp(dir / "err");
    fs::remove_all(dir);
    return r;
}

}  // namespace lr::test
