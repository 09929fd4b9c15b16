#include "ui/time_string.hpp"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

namespace lr {

namespace {
// Beyond this many minutes the text is capped: a clock of 10^9 minutes is already unreadable, and
// the cap keeps the conversion to an integer defined.
constexpr double kMaxMinutes = 999999999.0;
}  // namespace

void WriteTimeString(float secondsRemaining, std::string& out) {
    const float r = std::isfinite(secondsRemaining) && secondsRemaining > 0.0f ? secondsRemaining : 0.0f;
    const float minutes = std::floor(r / 60.0f);
    const float seconds = std::floor(std::fmod(r, 60.0f));
    out.clear();
    fmt::format_to(std::back_inserter(out), "{:02}:{:02}",
                   static_cast<long long>(std::fmin(static_cast<double>(minutes), kMaxMinutes)),
                   static_cast<int>(seconds));
}

std::string FormatTimeString(float secondsRemaining) {
    std::string text;
    WriteTimeString(secondsRemaining, text);
    return text;
}

}  // namespace lr
