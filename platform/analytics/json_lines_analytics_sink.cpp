/*
 * Turns reports into JSON text and appends them to a C file that the sink holds open from
 * construction to destruction. Line only builds the text; Report adds the newline, writes and
 * flushes.
 */
#include "platform/analytics/json_lines_analytics_sink.hpp"

#include <fmt/format.h>
#include <cmath>

namespace lr {

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(const std::string& path)
    : file_(std::fopen(path.c_str(), "a")) {}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

std::string JsonLinesAnalyticsSink::Line(const AnalyticsReport& report) {
    if (report.event == AnalyticsEvent::LevelStarted) {
        // A doubled brace is fmt's escape for one literal brace; the single pair takes the frame.
        return fmt::format("{{\"frame\":{},\"event\":\"levelStarted\"}}", report.frame);
    }
    // The shortest text that reads back as the same float, so the score is the game's own.
    const std::string score = std::isfinite(report.score) ? fmt::format("{}", report.score) : "null";
    return fmt::format("{{\"frame\":{},\"event\":\"levelFinished\",\"complete\":{},\"score\":{}}}",
                       report.frame, report.complete ? "true" : "false", score);
}

void JsonLinesAnalyticsSink::Report(const AnalyticsReport& report) {
    // A sink whose file did not open drops its reports.
    if (file_ == nullptr) {
        return;
    }
    const std::string line = Line(report) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace lr
