// The analytics service: reports reach the installed sink; the file sink writes one JSON line per
// report, appending and flushing; a file that cannot be opened is reported, not ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics/analytics.hpp"
#include "platform/analytics/json_lines_analytics_sink.hpp"
#include "platform/analytics/recording_analytics_sink.hpp"
#include "platform/core/context.hpp"

namespace lr {
namespace {

// Two kinds of check share these helpers. The service tests take Analytics::Of for a fresh
// Context, install a sink, send level reports and then look at what arrived, either in a recording
// sink or in a file read back by ReadLines. The format tests call JsonLinesAnalyticsSink::Line
// directly and parse the text, with no context or file. A sink is handed over by unique_ptr, so a
// test that wants to inspect it must take the raw pointer before the move.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Only builds the string and creates no directory, so a name with slashes in it points into
// folders that have to exist already.
std::string TempPath(const char* name) {
    return std::string(LOOTRUN_BINARY_DIR) + "/" + name + ".jsonl";
}

TEST(Analytics, ReportsGoToTheInstalledSinkWithTheirFrame) {
    Context context;
    auto owned = std::make_unique<RecordingAnalyticsSink>();
    RecordingAnalyticsSink* sink = owned.get();
    Analytics::Of(context).SetSink(std::move(owned));
    context.RunFrames(2);
    Analytics::Of(context).LevelStarted();
    context.RunFrames(5);
    Analytics::Of(context).LevelFinished(true, 1250.5f);
    ASSERT_EQ(sink->reports().size(), 2u);
    EXPECT_EQ(sink->reports()[0].event, AnalyticsEvent::LevelStarted);
    // Frames accumulate over the context's life: two before the first report give 2, and five more
    // give 7 for the second.
    EXPECT_EQ(sink->reports()[0].frame, 2u);
    EXPECT_EQ(sink->reports()[1].event, AnalyticsEvent::LevelFinished);
    EXPECT_TRUE(sink->reports()[1].complete);
    EXPECT_FLOAT_EQ(sink->reports()[1].score, 1250.5f);
    EXPECT_EQ(sink->reports()[1].frame, 7u);
}

TEST(Analytics, EachReportIsOneParsableJsonLine) {
    struct Case {
        AnalyticsReport report;
        const char* event;
    };
    // 0.1f has no exact binary form, so the exact comparison below holds only if the written text
    // converts back to the same float.
    const Case cases[] = {
        {{AnalyticsEvent::LevelStarted, false, 0.0f, 12}, "levelStarted"},
        {{AnalyticsEvent::LevelFinished, true, 0.1f, 3612}, "levelFinished"},
        {{AnalyticsEvent::LevelFinished, false, -42.0f, 99}, "levelFinished"},
    };
    for (const Case& c : cases) {
        const std::string line = JsonLinesAnalyticsSink::Line(c.report);
        // A line break inside the text would turn one report into two for a reader that goes line
        // by line, as ReadLines does.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j.at("frame").get<uint64_t>(), c.report.frame);
        EXPECT_EQ(j.at("event").get<std::string>(), c.event);
        if (c.report.event == AnalyticsEvent::LevelFinished) {
            EXPECT_EQ(j.at("complete").get<bool>(), c.report.complete);
            // The written score reads back as exactly the game's float.
            EXPECT_EQ(j.at("score").get<float>(), c.report.score);
        } else {
            EXPECT_FALSE(j.contains("score"));
        }
    }
}

TEST(Analytics, ScoreThatIsNotANumberIsWrittenAsNull) {
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const auto j = nlohmann::json::parse(
            JsonLinesAnalyticsSink::Line({AnalyticsEvent::LevelFinished, true, bad, 1}));
        // JSON has no number for NaN or infinity. at() throws on a missing key, so the score has
        // to be present and null, not left out.
        EXPECT_TRUE(j.at("score").is_null());
    }
}

TEST(Analytics, FileSinkAppendsOneLinePerReport) {
    const std::string path = TempPath("analytics_append");
    // The sink appends, so lines left by a run that stopped early would upset the counts below.
    std::remove(path.c_str());
    {
        Context context;
        ASSERT_TRUE(Analytics::Of(context).WriteToFile(path));
        Analytics::Of(context).LevelStarted();
        // Flushed at once: the line is there before the sink closes.
        EXPECT_EQ(ReadLines(path).size(), 1u);
        Analytics::Of(context).LevelFinished(false, 80.0f);
    }
    {
        // The first context is gone by now, so this one opens an existing file: its two lines must
        // survive, and one more makes three.
        Context context;
        ASSERT_TRUE(Analytics::Of(context).WriteToFile(path));
        Analytics::Of(context).LevelStarted();
    }
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[1]).at("score").get<float>(), 80.0f);
    EXPECT_EQ(nlohmann::json::parse(lines[2]).at("event").get<std::string>(), "levelStarted");
    std::remove(path.c_str());
}

TEST(Analytics, UnopenableFileIsAnErrorAndKeepsThePreviousSink) {
    Context context;
    auto owned = std::make_unique<RecordingAnalyticsSink>();
    RecordingAnalyticsSink* sink = owned.get();
    Analytics::Of(context).SetSink(std::move(owned));
    EXPECT_FALSE(Analytics::Of(context).WriteToFile(TempPath("no/such/dir/analytics")));
    EXPECT_EQ(context.log().Lines().size(), 1u);
    Analytics::Of(context).LevelStarted();
    // The report sent after the failed open still lands here. Had WriteToFile dropped the old sink
    // first, this pointer would dangle.
    EXPECT_EQ(sink->reports().size(), 1u);
}

}  // namespace
}  // namespace lr
