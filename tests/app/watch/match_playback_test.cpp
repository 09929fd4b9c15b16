// The match playback behind `lootrun watch`: a jump lands on the very state playing there reaches,
// speeds and pauses never change the match, reading the overlay changes nothing, the watched match
// ends with sim's standings, and the level is the one read at opening even if its files change.
#include "app/watch/match_playback.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "app/match_report.hpp"
#include "app/watch/leader_view.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"

namespace lr::app {
namespace {

namespace fs = std::filesystem;

// Everything a viewer could see change, bit for bit: every live object's activity and pose, the
// standings, the clock, the leaders' crowds and the random source.
std::string StateOf(Context& context) {
    std::string s = fmt::format("frame {} random {}\n", context.time().frameCount, context.random().State());
    context.scene().ForEachObject([&s](const GameObject& obj) {
        const Transform& t = obj.transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        const Vec3 k = t.localScale();
        s += fmt::format("{} {} {:a} {:a} {:a} {:a} {:a} {:a} {:a} {:a} {:a} {:a}\n", obj.name,
                         obj.activeInHierarchy(), p.x, p.y, p.z, q.x, q.y, q.z, q.w, k.x, k.y, k.z);
    });
    if (const LootrunManager* m = LootrunManager::instance(context)) {
        s += fmt::format("timer {:a}\n", m->timer);
        for (const PlayerData& p : m->playerDataList) {
            s += fmt::format("player {} cash {:a}\n", p.id, p.cashCount);
        }
        for (const auto& ref : m->leaders) {
            if (const CrowdLeader* l = CrowdLeader::Of(ref.Get())) {
                s += fmt::format("leader {} owns {} free {} carries {}\n", l->playerID, l->trueCount,
                                 l->crowdCount(), l->carriedObjects.size());
            }
        }
    }
    return s;
}

WatchOptions Options(uint64_t seed, const std::string& human = "autopilot") {
    WatchOptions o;
    o.session.seed = seed;
    o.human = human;
    return o;
}

void Open(MatchPlayback& playback, const WatchOptions& options) {
    std::string error;
    ASSERT_TRUE(playback.Open(options, error)) << error;
    ASSERT_GT(playback.timeline().levelStart(), 0u);
    ASSERT_GT(playback.timeline().levelEnd(), playback.timeline().levelStart());
    ASSERT_GT(playback.lastFrame(), playback.timeline().levelEnd());
    ASSERT_EQ(playback.frame(), 0u);
}

// The state at `frame` of a fresh run that goes there in one jump.
std::string StateReachedAfresh(MatchPlayback& playback, uint64_t frame) {
    std::string error;
    EXPECT_TRUE(playback.JumpTo(0, error)) << error;
    EXPECT_TRUE(playback.JumpTo(frame, error)) << error;
    EXPECT_EQ(playback.frame(), frame);
    return StateOf(playback.context());
}

TEST(MatchPlayback, AJumpLandsOnTheStatePlayingThereReaches) {
    MatchPlayback playback;
    Open(playback, Options(3));
    const uint64_t start = playback.timeline().levelStart();
    // The frames to land on: before the first touch, the touch itself, into the level, and past
    // its last frame (which stands at the last frame).
    const uint64_t marks[] = {start / 2, start, start + 1, start + 420, start + 900};
    std::map<uint64_t, std::string> played;
    for (const uint64_t mark : marks) {
        while (playback.frame() < mark) {
            ASSERT_TRUE(playback.StepFrame());
        }
        played[mark] = StateOf(playback.context());
    }
    // Backwards, forwards, onto the frame it stands on, and again from afar.
    const uint64_t order[] = {start,     start + 900, start + 420, start + 420,
                              start / 2, start + 1,   start + 900};
    for (const uint64_t mark : order) {
        SCOPED_TRACE(mark);
        std::string error;
        ASSERT_TRUE(playback.JumpTo(mark, error)) << error;
        EXPECT_EQ(playback.frame(), mark);
        EXPECT_EQ(StateOf(playback.context()), played[mark]);
    }
    std::string error;
    ASSERT_TRUE(playback.JumpTo(playback.lastFrame() + 1000, error)) << error;
    EXPECT_EQ(playback.frame(), playback.lastFrame());
    EXPECT_TRUE(playback.atEnd());
    EXPECT_FALSE(playback.StepFrame());
}

TEST(MatchPlayback, SpeedsAndPausesRunWholeFixedStepsOfTheSameMatch) {
    MatchPlayback playback;
    Open(playback, Options(4));
    const float fixedStep = playback.context().time().fixedStep;
    // Each row: speed, paused, seconds of real time per displayed frame, displayed frames, and the
    // game frames that must have run for them (a fraction of a frame carries over to the next
    // displayed frame, whatever the speed; a pause drops it).
    const struct {
        double speed;
        bool paused;
        double wall;
        int displayed;
        int frames;
    } rows[] = {
        {1.0, false, 1.0 / 60.0, 30, 30},  {0.25, false, 1.0 / 60.0, 10, 2}, {0.25, false, 1.0 / 60.0, 2, 1},
        {16.0, false, 1.0 / 60.0, 5, 80},  {2.0, true, 1.0 / 60.0, 20, 0},   {8.0, false, 1.0 / 30.0, 3, 48},
        {0.5, false, 1.0 / 60.0, 7, 3},    {4.0, false, 2.0, 1, 60},  // a stalled window: a quarter second
        {3.0, false, 1.0 / 60.0, 10, 40},  // between powers of two: the nearer one, 4
        {100.0, false, 1.0 / 60.0, 1, 16}, {0.01, false, 1.0, 1, 4},  // clamped to 16 and 0.25
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(fmt::format("speed {} paused {} wall {}", r.speed, r.paused, r.wall));
        playback.SetSpeed(r.speed);
        playback.SetPaused(r.paused);
        const uint64_t before = playback.frame();
        for (int i = 0; i < r.displayed; ++i) {
            playback.Advance(r.wall);
            EXPECT_EQ(playback.context().time().fixedStep, fixedStep);
        }
        EXPECT_EQ(static_cast<int>(playback.frame() - before), r.frames);
    }
    EXPECT_DOUBLE_EQ(playback.speed(), MatchPlayback::kMinSpeed);
    playback.SetPaused(false);
    playback.SetSpeed(16.0);
    const uint64_t target = playback.timeline().levelStart() + 700;
    while (playback.frame() < target) {
        playback.Advance(1.0 / 60.0);
    }
    const uint64_t reached = playback.frame();
    const std::string varied = StateOf(playback.context());
    EXPECT_EQ(StateReachedAfresh(playback, reached), varied);
}

TEST(MatchPlayback, ReadingTheOverlayEveryFrameChangesNothing) {
    MatchPlayback playback;
    Open(playback, Options(2));
    const uint64_t target = playback.timeline().levelStart() + 900;
    std::vector<LeaderView> views;
    int computerPlans = 0;
    int humanPlans = 0;
    while (playback.frame() < target) {
        ASSERT_TRUE(playback.StepFrame());
        ReadLeaderViews(playback.context(), &playback.driver(), views);
        ASSERT_EQ(views.size(), LootrunManager::instance(playback.context())->playerDataList.size());
        for (const LeaderView& v : views) {
            EXPECT_EQ(v.human, v.player == 0);
            if (!v.hasTarget) {
                continue;
            }
            (v.human ? humanPlans : computerPlans) += 1;
            // The way there starts where the leader stands.
            ASSERT_FALSE(v.path.empty());
            EXPECT_EQ(v.path.front().x, v.position.x);
            EXPECT_EQ(v.path.front().z, v.position.z);
            EXPECT_LE(v.carriedProps, v.crowd);
            EXPECT_LE(v.freeCrowd, v.crowd);
        }
    }
    EXPECT_GT(computerPlans, 0);
    EXPECT_GT(humanPlans, 0);
    const std::string watched = StateOf(playback.context());
    EXPECT_EQ(StateReachedAfresh(playback, target), watched);
}

TEST(MatchPlayback, TheWatchedMatchEndsWithSimsStandings) {
    const uint64_t seed = 5;
    std::string simJson;
    std::vector<std::string> simTrace;
    {
        GameSession session;
        std::string error;
        ASSERT_TRUE(session.Boot({"", seed}, error)) << error;
        std::unique_ptr<HumanDriver> driver = MakeHumanDriver("autopilot", seed, error);
        MatchReporter reporter(session.context());
        reporter.TraceTo([&simTrace](const std::string& line) { simTrace.push_back(line); });
        LevelResult result;
        ASSERT_TRUE(reporter.PlayLevel(session, *driver, false, result, error)) << error;
        simJson = SummaryJson(seed, {result});
    }
    MatchPlayback playback;
    Open(playback, Options(seed));
    EXPECT_EQ(SummaryJson(seed, {playback.finalResult()}), simJson);
    EXPECT_EQ(playback.liveResult(), nullptr);
    std::string error;
    ASSERT_TRUE(playback.JumpTo(playback.lastFrame(), error)) << error;
    ASSERT_NE(playback.liveResult(), nullptr);
    EXPECT_EQ(SummaryJson(seed, {*playback.liveResult()}), simJson);

    // The timeline's marks are sim's lifts, cash-outs and purchases, at their frames.
    const MatchTimeline& timeline = playback.timeline();
    std::vector<std::string> fromTrace;
    for (const std::string& line : simTrace) {
        const auto e = nlohmann::json::parse(line);
        const std::string type = e["event"];
        if ((type == "lift" || type == "cashOut" || type == "domeBought") && e["player"].get<int>() >= 0) {
            fromTrace.push_back(
                fmt::format("{} {} {}", e["frame"].get<uint64_t>(), type, e["player"].get<int>()));
        }
        if (type == "levelEnd") {
            EXPECT_EQ(e["frame"].get<uint64_t>(), timeline.levelEnd());
        }
    }
    std::vector<std::string> marks;
    const TimelineEvent* lastLead = nullptr;
    for (const TimelineEvent& e : timeline.events()) {
        static const char* const kNames[] = {"lift", "cashOut", "domeBought"};
        if (e.kind == TimelineKind::LeadChange) {
            // Each change hands the lead from the previous holder to someone else.
            EXPECT_EQ(e.count, lastLead != nullptr ? lastLead->player : -1);
            EXPECT_NE(e.player, e.count);
            lastLead = &e;
            continue;
        }
        marks.push_back(fmt::format("{} {} {}", e.frame, kNames[static_cast<int>(e.kind)], e.player));
    }
    EXPECT_EQ(marks, fromTrace);
    ASSERT_NE(lastLead, nullptr);
    EXPECT_EQ(lastLead->player, playback.finalResult().standings.front().id);
    EXPECT_EQ(timeline.levelEnd() - timeline.levelStart(), playback.finalResult().frames);
}

// A copy of the shipped levels the test may change.
fs::path CopyOfShippedLevels() {
    const fs::path dir = fs::temp_directory_path() / ("lootrun-watch-levels-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(DefaultLevelDir(), dir, fs::copy_options::recursive);
    return dir;
}

TEST(MatchPlayback, PlaysTheLevelAsReadAtOpeningWhenItsFilesChange) {
    const fs::path dir = CopyOfShippedLevels();
    WatchOptions options = Options(6, "idle");
    options.session.levelDir = dir.string();
    MatchPlayback playback;
    Open(playback, options);
    const uint64_t target = playback.timeline().levelStart() + 300;
    std::string error;
    ASSERT_TRUE(playback.JumpTo(target, error)) << error;
    const std::string before = StateOf(playback.context());
    // Every scene file is broken on disk now; the playback still has the level it read.
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() != "build.json") {
            std::ofstream(entry.path(), std::ios::trunc) << "{ broken";
        }
    }
    EXPECT_EQ(StateReachedAfresh(playback, target), before);
    fs::remove_all(dir);
}

TEST(MatchPlayback, ASetChangesTheLevelTheMatchIsPlayedOn) {
    WatchOptions options = Options(3, "idle");
    options.sets = {"LootrunManager.levelTime=30"};
    MatchPlayback playback;
    Open(playback, options);
    // Thirty seconds of the level clock (the float clock may need one frame more to reach it).
    const uint64_t frames = playback.timeline().levelEnd() - playback.timeline().levelStart();
    EXPECT_GE(frames, 30u * 60u);
    EXPECT_LE(frames, 30u * 60u + 1u);
    EXPECT_EQ(playback.finalResult().frames, frames);
}

TEST(MatchPlayback, OpeningFailsWithOneLineSayingWhy) {
    const struct {
        const char* human;
        const char* levelDir;
        const char* set;
        const char* says;
    } cases[] = {
        {"robot", "", "", "--human must be autopilot, idle or replay:FILE (got 'robot')"},
        {"replay:/nonexistent/input.jsonl", "", "", "/nonexistent/input.jsonl"},
        {"autopilot", "/nonexistent/levels", "", "/nonexistent/levels: no such level directory"},
        {"autopilot", "", "levelTime=30", "--set \"levelTime=30\" is not [OBJECT:]COMPONENT.FIELD=VALUE"},
        {"autopilot", "", "LootrunManager.levelTime=-4", "--set LootrunManager.levelTime=-4"},
        {"autopilot", "", "NoSuchThing.speed=1", "--set NoSuchThing.speed=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.human);
        SCOPED_TRACE(c.set);
        WatchOptions options = Options(1, c.human);
        options.session.levelDir = c.levelDir;
        if (*c.set != '\0') {
            options.sets = {c.set};
        }
        MatchPlayback playback;
        std::string error;
        EXPECT_FALSE(playback.Open(options, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(MatchPlayback, ReadingTheMatchCanBeStoppedAndSaysHowFarItGot) {
    MatchPlayback playback;
    std::vector<double> reports;
    std::string error;
    EXPECT_FALSE(playback.Read(error)) << "nothing prepared to read";
    EXPECT_FALSE(playback.Open(Options(1, "idle"), error, [&reports](double done) {
        reports.push_back(done);
        return done < 0.2;
    }));
    EXPECT_EQ(error, "stopped while reading the match");
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GE(reports.back(), 0.2);
    EXPECT_LT(reports.back(), 0.3);
}

}  // namespace
}  // namespace lr::app
