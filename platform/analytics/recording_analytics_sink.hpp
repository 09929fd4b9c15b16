#pragma once
// Keeps every report, for tests and headless checks.
#include <vector>

#include "platform/analytics/analytics_sink.hpp"

namespace lr {

class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    void Report(const AnalyticsReport& report) override { reports_.push_back(report); }
    const std::vector<AnalyticsReport>& reports() const { return reports_; }

private:
    std::vector<AnalyticsReport> reports_;
};

}  // namespace lr
