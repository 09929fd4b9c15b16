#pragma once
// Where analytics reports go.
#include <cstdint>

namespace lr {

enum class AnalyticsEvent : uint8_t { LevelStarted, LevelFinished };

struct AnalyticsReport {
    AnalyticsEvent event = AnalyticsEvent::LevelStarted;
    bool complete = false;  // level finished only
    float score = 0.0f;     // level finished only
    uint64_t frame = 0;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Report(const AnalyticsReport& report) = 0;
};

// Drops every report (the service's default until a front end names a file).
class DiscardAnalyticsSink final : public AnalyticsSink {
public:
    void Report(const AnalyticsReport& /*report*/) override {}
};

}  // namespace lr
