#pragma once
// Writes each report as one JSON line, flushed at once so a crash loses no report:
//   {"frame":12,"event":"levelStarted"}
//   {"frame":3612,"event":"levelFinished","complete":true,"score":1250}
// A score that is not a finite number is written as null (JSON has no NaN or infinity).
#include <cstdio>
#include <string>

#include "platform/analytics/analytics_sink.hpp"

namespace lr {

class JsonLinesAnalyticsSink final : public AnalyticsSink {
public:
    // Opens path for appending; check isOpen().
    explicit JsonLinesAnalyticsSink(const std::string& path);
    ~JsonLinesAnalyticsSink() override;
    JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
    JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    void Report(const AnalyticsReport& report) override;

    // The line for one report, without the newline.
    static std::string Line(const AnalyticsReport& report);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace lr
