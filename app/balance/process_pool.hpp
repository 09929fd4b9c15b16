#pragma once
// Runs numbered jobs in worker processes, each job in a process of its own forked from this one,
// so every job starts from the same state (the game's engine keeps process-wide state that
// threads could not share) and one job's crash cannot take the others with it. At most
// `workers` run at once. Ctrl-C (SIGINT) or SIGTERM stops the run cleanly: no new job starts, the
// running ones are ended, and the outputs of the finished ones are kept.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lr::app {

struct PoolOutcome {
    std::vector<std::optional<std::string>> outputs;  // by job number; empty for jobs not finished
    size_t done = 0;
    bool interrupted = false;
    std::string error;                // why the run stopped early (a job's failure, or no worker could start)
    std::optional<size_t> failedJob;  // the job that failed, when one did
};

// Runs in the worker process: fills `output`, or returns false with a message.
using PoolWork = std::function<bool(size_t job, std::string& output, std::string& error)>;
// Called in this process as jobs finish, and now and then while they run.
using PoolProgress = std::function<void(size_t done, size_t total)>;

PoolOutcome RunInProcesses(size_t jobs, int workers, const PoolWork& work, const PoolProgress& progress);

// Cores this process may run on.
int AvailableCores();

}  // namespace lr::app
