/*
 * Reports progress in one of two ways, chosen at construction: a bar redrawn over itself, or
 * separate lines for output that is kept. Update decides whether a report is due and Line words
 * it, with rate and time left averaged over the whole run so far. Finish comes after the last
 * Update and ends the bar's line.
 */
#include "app/balance/progress_meter.hpp"

#include <cmath>

#include <fmt/format.h>

namespace lr::app {

namespace {

// Rounds first, then picks the form: 59.6 becomes 60 and prints as 1:00, and 125 prints as 2:05.
std::string Duration(double seconds) {
    const auto s = static_cast<long>(std::lround(seconds));
    return s < 60 ? fmt::format("{} s", s) : fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

ProgressMeter::ProgressMeter(std::FILE* out, bool terminal, std::string what)
    : out_(out), terminal_(terminal), what_(std::move(what)), start_(Clock::now()), lastDraw_(start_) {}

std::string ProgressMeter::Line(const std::string& what, size_t done, size_t total, double seconds) {
    std::string text = fmt::format("{}/{} {}", done, total, what);
    // Without a finished job there is no rate to divide by. 50 of 200 done in 10 seconds gives
    // 5.0/s and 150 / 5 = 30 s left.
    if (done > 0 && seconds > 0.0) {
        const double rate = static_cast<double>(done) / seconds;
        text += fmt::format("  {:.1f}/s", rate);
        if (done < total) {
            text += "  about " + Duration(static_cast<double>(total - done) / rate) + " left";
        }
    }
    return text;
}

void ProgressMeter::Update(size_t done, size_t total) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        // The first and the final state are drawn regardless of the limit, so the bar does not
        // stop short of full.
        if (drawn_ && done < total && now - lastDraw_ < std::chrono::milliseconds(100)) {
            return;
        }
        constexpr size_t kWidth = 30;
        const size_t filled = total > 0 ? done * kWidth / total : kWidth;
        fmt::print(out_, "\r[{}{}] {}\x1b[K", std::string(filled, '#'), std::string(kWidth - filled, '-'),
                   Line(what_, done, total, seconds));
        std::fflush(out_);
        lastDraw_ = now;
        drawn_ = true;
        return;
    }
    const size_t tenth = total > 0 ? done * 10 / total : 10;
    // A jump from one tenth to three tenths prints one line, not two.
    if (tenth > lastTenth_) {
        lastTenth_ = tenth;
        fmt::print(out_, "{}\n", Line(what_, done, total, seconds));
        std::fflush(out_);
    }
}

void ProgressMeter::Finish() {
    if (terminal_ && drawn_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        drawn_ = false;
    }
}

}  // namespace lr::app
