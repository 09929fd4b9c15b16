#pragma once
// Another program run beside the editor (the game, for play from the editor): started without a
// shell, so no file name can change what runs, and watched without blocking the editor's frames.
#include <sys/types.h>
#include <string>
#include <vector>

namespace lr::editor {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running when the editor closes is ended and waited for.
    ~ChildProcess();

    // Runs `program` with `args` (args[0] is the program's name as it sees it). False with a message.
    bool Start(const std::string& program, const std::vector<std::string>& args, std::string& error);
    bool running() const { return pid_ > 0; }
    // Whether it has ended since the last call; `exitCode` is its exit status (128 + signal when a
    // signal ended it).
    bool Ended(int& exitCode);
    // Waits for the end (tests, and fixed runs that must not leave it behind).
    int Wait();

private:
    pid_t pid_ = -1;
};

// The running executable, so the editor starts the same build of the game.
std::string ThisExecutable();

}  // namespace lr::editor
