/*
 * Passes level starts and finishes, stamped with the current frame count, to the one sink it owns.
 * The sink is never null, because the constructor, SetSink and WriteToFile each install a real
 * object, so reporting needs no check.
 */
#include "platform/analytics/analytics.hpp"

#include "platform/analytics/json_lines_analytics_sink.hpp"
#include "platform/core/context.hpp"

namespace lr {

Analytics::Analytics(Context& context) : context_(context), sink_(std::make_unique<DiscardAnalyticsSink>()) {}

Analytics::~Analytics() = default;

Analytics& Analytics::Of(Context& context) {
    return context.Statics<Analytics>();
}

void Analytics::LevelStarted() {
    sink_->Report({AnalyticsEvent::LevelStarted, false, 0.0f, context_.time().frameCount});
}

void Analytics::LevelFinished(bool complete, float score) {
    sink_->Report({AnalyticsEvent::LevelFinished, complete, score, context_.time().frameCount});
}

void Analytics::SetSink(std::unique_ptr<AnalyticsSink> sink) {
    sink_ = sink ? std::move(sink) : std::make_unique<DiscardAnalyticsSink>();
}

bool Analytics::WriteToFile(const std::string& path) {
    auto sink = std::make_unique<JsonLinesAnalyticsSink>(path);
    if (!sink->isOpen()) {
        context_.log().Error("analytics: cannot open '" + path + "' for writing");
        return false;
    }
    // The old sink is destroyed here; if it was a JSON lines sink, that closes its file.
    sink_ = std::move(sink);
    return true;
}

}  // namespace lr
