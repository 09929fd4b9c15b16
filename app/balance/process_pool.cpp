/*
 * Plays numbered jobs in forked child processes and collects one text from each through a pipe.
 * RunInProcesses keeps up to the wanted number of children running, polls their pipes and takes
 * end of file as the sign that a child is finished and can be reaped. A child sends one letter, O
 * for an output or E for an error, followed by the text. A stop signal only sets a flag that the
 * loop reads; a stop or a failure leaves the loop, and EndWorkers then ends whatever still runs.
 */
#include "app/balance/process_pool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fmt/format.h>

namespace lr::app {

namespace {

// The type a signal handler may write to; volatile makes the loop read it afresh on every pass.
volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) {
    g_stopRequested = 1;
}

// Ctrl-C and SIGTERM only ask the run to stop while it is under way; the old handlers come back
// afterwards.
class StopSignals {
public:
    StopSignals() {
        // Cleared before the handlers go in: a stop from an earlier run does not carry over, and a
        // signal arriving from here on is not wiped out.
        g_stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = RequestStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no restart: a waiting poll returns at once
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // With SIGPIPE ignored, a progress line written to a closed pipe fails with an error and
        // does not kill the parent before it has ended its workers.
        sigaction(SIGPIPE, &ignore, &oldPipe_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGPIPE, &oldPipe_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
    struct sigaction oldPipe_ {};
};

// A plain record that releases nothing by itself: whoever takes a worker out of the running list
// must close fd and wait for pid.
struct Worker {
    pid_t pid = -1;
    int fd = -1;  // the read end of the worker's result pipe
    size_t job = 0;
    std::string received;
};

// A pipe may take only part of a long text, so writing goes on from where the last call stopped.
bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RunChild(size_t job, int resultFd, const std::vector<Worker>& others,
                           const PoolWork& work) {
    // Only the parent answers Ctrl-C; it ends the workers itself, with SIGTERM.
    std::signal(SIGINT, SIG_IGN);
    // The fork inherited the parent's handler, which would only set a flag in the child; the
    // default action lets EndWorkers end it.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    // Covers a parent that dies without reaching EndWorkers: the kernel then sends the child
    // SIGTERM.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Close-on-exec does not help here because nothing is executed after the fork, so the
    // inherited read ends are closed by hand.
    for (const Worker& w : others) {
        ::close(w.fd);
    }
    // The parent owns the terminal's output; a worker speaks only through its pipe.
    if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    std::string output;
    std::string error;
    const bool ok = work(job, output, error);
    // Even an empty text sends its letter, so if the parent receives nothing at all, the child
    // never reported.
    const bool sent = WriteAll(resultFd, (ok ? "O" : "E") + (ok ? output : error));
    ::close(resultFd);
    // No exit handlers: they belong to the parent (and a test framework's, when one runs us).
    ::_exit(sent ? 0 : 3);
}

std::string DescribeExit(int status) {
    if (WIFSIGNALED(status)) {
        return fmt::format("the match process died of signal {} ({})", WTERMSIG(status),
                           strsignal(WTERMSIG(status)));
    }
    return fmt::format("the match process exited with status {} without a result",
                       WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// Signals every worker before waiting for the first, so they shut down side by side. What they had
// sent so far is dropped.
void EndWorkers(std::vector<Worker>& running) {
    for (const Worker& w : running) {
        ::kill(w.pid, SIGTERM);
    }
    for (Worker& w : running) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(w.fd);
    }
    running.clear();
}

}  // namespace

// The affinity mask comes first because it respects a restriction to some cores. The fallback
// counts the cores online, and a failing sysconf (-1) becomes 1.
int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

// Jobs start in number order but may finish in any order, so each output is stored under its job
// number.
PoolOutcome RunInProcesses(size_t jobs, int workers, const PoolWork& work, const PoolProgress& progress) {
    PoolOutcome outcome;
    outcome.outputs.resize(jobs);
    const size_t width = static_cast<size_t>(std::max(1, workers));
    StopSignals signals;
    std::vector<Worker> running;
    size_t next = 0;
    std::fflush(nullptr);  // nothing buffered may be written twice by a worker
    while ((next < jobs || !running.empty()) && outcome.error.empty()) {
        if (g_stopRequested != 0) {
            outcome.interrupted = true;
            break;
        }
        while (running.size() < width && next < jobs) {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) {
                outcome.error = fmt::format("cannot make a pipe for a worker: {}", std::strerror(errno));
                break;
            }
            const pid_t pid = ::fork();
            if (pid < 0) {
                outcome.error = fmt::format("cannot start a worker process: {}", std::strerror(errno));
                ::close(fds[0]);
                ::close(fds[1]);
                break;
            }
            // RunChild never returns, so the code after this branch runs only in the parent.
            if (pid == 0) {
                ::close(fds[0]);
                RunChild(next, fds[1], running, work);
            }
            ::close(fds[1]);
            // The parent has just closed its copy of the write end. Were it still open, read would
            // never report end of file and the job would never finish.
            running.push_back({pid, fds[0], next, {}});
            ++next;
        }
        if (running.empty()) {
            break;
        }
        std::vector<pollfd> polls;
        for (const Worker& w : running) {
            polls.push_back({w.fd, POLLIN, 0});
        }
        // The time limit keeps progress calls coming, and it bounds the delay when a signal lands
        // between the flag check and the start of the poll.
        const int ready = ::poll(polls.data(), polls.size(), 250);
        if (ready < 0 && errno != EINTR) {
            outcome.error = fmt::format("waiting for the workers failed: {}", std::strerror(errno));
            break;
        }
        std::vector<Worker> still;
        for (size_t i = 0; i < running.size(); ++i) {
            Worker& w = running[i];
            // After a timeout or an interrupted poll no worker has news. A closed pipe shows up as
            // POLLHUP, which poll reports unasked, so it does reach the read below.
            if (ready <= 0 || polls[i].revents == 0) {
                still.push_back(std::move(w));
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
            if (n > 0 || (n < 0 && errno == EINTR)) {
                w.received.append(buffer, n > 0 ? static_cast<size_t>(n) : 0);
                still.push_back(std::move(w));
                continue;
            }
            // The end of the pipe: the worker has said all it will.
            ::close(w.fd);
            // Waiting only after end of file matters: a child blocked on a full pipe could not
            // exit until the parent had read on.
            int status = 0;
            while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            // A job that fails still exits with 0 after sending its E text; the status only tells
            // whether the message was delivered.
            const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (clean && !w.received.empty() && w.received[0] == 'O') {
                outcome.outputs[w.job] = w.received.substr(1);
                ++outcome.done;
            } else if (outcome.error.empty()) {
                outcome.error = clean && !w.received.empty() ? w.received.substr(1) : DescribeExit(status);
                outcome.failedJob = w.job;
            }
        }
        running = std::move(still);
        if (progress) {
            progress(outcome.done, jobs);
        }
    }
    if (!running.empty()) {
        outcome.interrupted = outcome.interrupted || g_stopRequested != 0;
        EndWorkers(running);
    }
    return outcome;
}

}  // namespace lr::app
