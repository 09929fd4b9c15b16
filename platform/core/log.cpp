/*
 * Sends a line to stderr, the captured list, both or neither, and searches that list by substring.
 */
#include "platform/core/log.hpp"

#include <cstdio>

namespace lr {

void Log::Write(LogLevel level, std::string_view text) {
    if (echo_) {
        // A string_view need not end in a null, so the precision bounds the read.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(text.size()), text.data());
    }
    if (capture_) {
        lines_.push_back({level, std::string(text)});
    }
}

bool Log::Contains(std::string_view text) const {
    return Count(text) > 0;
}

size_t Log::Count(std::string_view text) const {
    size_t n = 0;
    for (const LogLine& line : lines_) {
        if (line.text.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace lr
