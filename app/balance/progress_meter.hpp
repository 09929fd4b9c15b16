#pragma once
// Progress of a long run on stderr: on a terminal a bar redrawn in place with the matches done,
// the rate and the time left; otherwise (a log, a pipe) a plain line at every tenth of the way.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace lr::app {

class ProgressMeter {
public:
    ProgressMeter(std::FILE* out, bool terminal, std::string what);
    // Shows the state if it is worth showing now (terminals: at most ten times a second).
    void Update(size_t done, size_t total);
    // Ends the bar's line.
    void Finish();

    // The text of one report: "120/200 matches  14.1/s  about 6 s left".
    static std::string Line(const std::string& what, size_t done, size_t total, double seconds);

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* out_;
    bool terminal_;
    std::string what_;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
    size_t lastTenth_ = 0;
    bool drawn_ = false;
};

}  // namespace lr::app
