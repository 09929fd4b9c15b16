/*
 * Starts one child at a time with posix_spawn and collects it with waitpid. pid_ holds the whole
 * state: Start sets it, Ended and Wait put it back to -1 once they are done with the child, and
 * the destructor calls Wait after SIGTERM so no zombie stays behind.
 */
#include "app/editor/child_process.hpp"

#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace lr::editor {

namespace {

// An exit with 3 gives 3; an end by SIGTERM (15) gives 128 + 15 = 143.
int StatusCode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        Wait();
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         std::string& error) {
    if (pid_ > 0) {
        error = "it is already running";
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so rc is read here and not errno.
    const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        error = fmt::format("cannot start {}: {}", program, std::strerror(rc));
        return false;
    }
    pid_ = pid;
    return true;
}

bool ChildProcess::Ended(int& exitCode) {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    // Zero means the child still runs; an interrupted call counts the same, and the next call asks
    // again.
    if (r == 0 || (r < 0 && errno == EINTR)) {
        return false;
    }
    exitCode = r == pid_ ? StatusCode(status) : 1;
    pid_ = -1;
    return true;
}

int ChildProcess::Wait() {
    if (pid_ <= 0) {
        return 0;
    }
    int status = 0;
    pid_t r = 0;
    do {
        r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = -1;
    return r > 0 ? StatusCode(status) : 1;
}

std::string ThisExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace lr::editor
