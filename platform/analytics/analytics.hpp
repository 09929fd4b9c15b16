#pragma once
// The publisher analytics service: told when a level starts and when it finishes, with a score.
// The context holds one; its sink decides where reports go. The default sink drops them until a
// front end names a file (WriteToFile), then writes one JSON line per report.
#include <memory>
#include <string>

#include "platform/analytics/analytics_sink.hpp"

namespace lr {

class Context;

class Analytics {
public:
    explicit Analytics(Context& context);
    ~Analytics();
    static Analytics& Of(Context& context);

    void LevelStarted();
    void LevelFinished(bool complete, float score);

    // Installs a sink; nullptr puts back the default (reports dropped).
    void SetSink(std::unique_ptr<AnalyticsSink> sink);
    AnalyticsSink& sink() { return *sink_; }
    // Sends reports to path as JSON lines (appending). False, with an error in the log, when the
    // file cannot be opened; the previous sink stays then.
    bool WriteToFile(const std::string& path);

private:
    Context& context_;
    std::unique_ptr<AnalyticsSink> sink_;
};

}  // namespace lr
