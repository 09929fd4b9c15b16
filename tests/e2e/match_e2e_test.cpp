// Whole matches on the shipped default level, played headless by the autopilot against the
// computer leaders: what must hold in every match, determinism, and several levels in a row.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "app/match_report.hpp"
#include "carry/carry_object.hpp"
#include "city/city_edge.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"

namespace lr::app {
namespace {

// Play turns one seed into a PlayedMatch: it boots a session, lets the autopilot play the levels
// through the reporter, and gathers the trace lines, the results and the manager's numbers at each
// level's end. The tests judge only that record, reading single kinds of event out of the trace
// with Events. CheckInvariants looks at the live scene during play, from a frame probe, and writes
// its findings as text for the test to report afterwards. It runs only when the caller asks for
// it, as the seeded suite does.
struct LevelEnd {
    float timer = 0.0f;
    float levelTime = 0.0f;
    float mostCarriers = 0.0f;
    float leastCarriers = 0.0f;
};

// results and ends gain one entry per level, so the same index means the same level in both. trace
// and invariantFaults run on across all levels played.
struct PlayedMatch {
    std::vector<std::string> trace;
    std::vector<LevelResult> results;
    std::vector<LevelEnd> ends;
    std::vector<std::string> invariantFaults;
};

// The members a leader owns: free, queued to join, or carrying one of its props.
std::set<const CrowdEntity*> OwnedBy(const CrowdLeader& leader, Context& context) {
    // A set, so a member found in two of the three places still counts once for this leader.
    std::set<const CrowdEntity*> owned;
    for (const auto& m : leader.myCrowd) {
        if (m) {
            owned.insert(m.Get());
        }
    }
    for (const auto& m : leader.toAdd) {
        if (m) {
            owned.insert(m.Get());
        }
    }
    // Carriers are found from the props' side: a carrier belongs here when its own leader
    // reference points back to this leader.
    context.scene().ForEachObject([&](const GameObject& obj) {
        const CarryObject* prop = obj.GetComponent<CarryObject>();
        if (prop == nullptr) {
            return;
        }
        for (const auto& c : prop->carriers) {
            if (c && c->leader.Get() == &leader) {
                owned.insert(c.Get());
            }
        }
    });
    return owned;
}

// Faults are collected instead of asserted, so one run reports them all. Without a manager there
// is nothing to check and no fault is added.
void CheckInvariants(Context& context, std::vector<std::string>& faults) {
    const LootrunManager* manager = LootrunManager::instance(context);
    if (manager == nullptr) {
        return;
    }
    // Each leader's set holds a member at most once, so a count of 2 here means that two leaders
    // claim the same member.
    std::map<const CrowdEntity*, int> crowdsOf;
    for (const auto& ref : manager->leaders) {
        const CrowdLeader* leader = CrowdLeader::Of(ref.Get());
        if (leader == nullptr) {
            continue;
        }
        const auto owned = OwnedBy(*leader, context);
        for (const CrowdEntity* m : owned) {
            ++crowdsOf[m];
        }
        // No leader, human or computer, is ever beyond the city's fence.
        if (!CityEdge::Inside(context, leader->transform().position())) {
            faults.push_back("frame " + std::to_string(context.time().frameCount) + ": player " +
                             std::to_string(leader->playerID) + " is beyond the city's edge");
        }
        // The leader's own count has to match what is found in the scene: 3 free, 1 queued and 2
        // carrying need a trueCount of 6.
        if (static_cast<size_t>(leader->trueCount) != owned.size()) {
            faults.push_back("frame " + std::to_string(context.time().frameCount) + ": player " +
                             std::to_string(leader->playerID) + " counts " +
                             std::to_string(leader->trueCount) + " but owns " + std::to_string(owned.size()));
        }
    }
    for (const auto& [member, crowds] : crowdsOf) {
        if (crowds > 1) {
            faults.push_back("frame " + std::to_string(context.time().frameCount) + ": a member is in " +
                             std::to_string(crowds) + " crowds");
        }
    }
    context.scene().ForEachObject([&](const GameObject& obj) {
        // Only members, leaders and props are held to the bounds; other objects may stand
        // anywhere.
        if (obj.GetComponent<CrowdEntity>() == nullptr && obj.GetComponent<CrowdLeader>() == nullptr &&
            obj.GetComponent<CarryObject>() == nullptr) {
            return;
        }
        const Vec3 p = obj.transform().position();
        // The finite tests are needed beside the ranges: every comparison with NaN is false, so a
        // NaN position would pass the limits unnoticed.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || std::abs(p.x) > 150.0f ||
            std::abs(p.z) > 150.0f || p.y < -30.0f || p.y > 60.0f) {
            faults.push_back("frame " + std::to_string(context.time().frameCount) + ": " + obj.name +
                             " left the city");
        }
    });
}

// Failures here are EXPECTs because gtest's ASSERT macros only work in functions that return void.
// The run therefore goes on after a failed step, and the caller still gets a record.
PlayedMatch Play(uint64_t seed, int levels, bool checkInvariants) {
    PlayedMatch out;
    GameSession session;
    std::string error;
    EXPECT_TRUE(session.Boot({"", seed}, error)) << error;
    MatchReporter reporter(session.context());
    // out is declared before the session and the reporter, so it outlives the callbacks that hold
    // a reference to it.
    reporter.TraceTo([&out](const std::string& line) { out.trace.push_back(line); });
    AutopilotDriver driver(seed);
    for (int level = 1; level <= levels; ++level) {
        LevelResult result;
        if (checkInvariants) {
            reporter.SetFrameProbe([&](Context& c) {
                // The check walks the whole scene for each leader, so it runs on every 30th frame,
                // twice per second of play at 60 frames a second.
                if (c.time().frameCount % 30 == 0) {
                    CheckInvariants(c, out.invariantFaults);
                }
            });
        }
        const bool last = level == levels;
        EXPECT_TRUE(reporter.PlayLevel(session, driver, false, result, error)) << error;
        // Read the clock at the level's end, before the reset or the context's end.
        LevelEnd end;
        // Without a manager the entry keeps its zeros but is still pushed, which keeps ends in
        // step with results.
        if (const LootrunManager* manager = LootrunManager::instance(session.context())) {
            end = {manager->timer, manager->levelTime, LootrunManager::mostCarriersNeeded(session.context()),
                   LootrunManager::leastCarriersNeeded(session.context())};
        }
        out.ends.push_back(end);
        // Reset is pressed only between levels: three levels take two resets.
        if (!last) {
            EXPECT_TRUE(reporter.PressResetAndWait(session, driver, error)) << error;
        }
        out.results.push_back(std::move(result));
    }
    return out;
}

// Keeps the trace's order. A line that is not valid JSON throws and so fails the test; an object
// without an "event" key matches no type.
std::vector<nlohmann::json> Events(const std::vector<std::string>& trace, const std::string& type) {
    std::vector<nlohmann::json> out;
    for (const std::string& line : trace) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j["event"] == type) {
            out.push_back(std::move(j));
        }
    }
    return out;
}

class DefaultLevelMatch : public ::testing::TestWithParam<uint64_t> {};

// The parameter is the seed. Empty standings stop the test early, since the loop over the players
// would otherwise pass without checking anyone.
TEST_P(DefaultLevelMatch, HoldsWhatEveryMatchMust) {
    const PlayedMatch m = Play(GetParam(), 1, true);
    ASSERT_EQ(m.results.size(), 1u);
    const LevelResult& r = m.results[0];
    ASSERT_FALSE(r.standings.empty());
    for (const std::string& fault : m.invariantFaults) {
        ADD_FAILURE() << fault;
    }
    // The level lasts exactly its time from the first touch.
    const LevelEnd& end = m.ends[0];
    EXPECT_GT(end.levelTime, 0.0f);
    EXPECT_EQ(end.timer, end.levelTime);
    // Rounded, not truncated, so a float product just under a whole number does not lose a frame:
    // 120 seconds would be 7200 frames.
    EXPECT_EQ(r.frames, static_cast<uint64_t>(std::lround(end.levelTime * 60.0f)));

    std::map<int, int> cashOuts;
    for (const auto& e : Events(m.trace, "cashOut")) {
        ++cashOuts[e["player"].get<int>()];
    }
    std::map<int, double> cashFlow;
    for (const auto& e : Events(m.trace, "cash")) {
        cashFlow[e["player"].get<int>()] += e["amount"].get<double>();
    }
    // A player without events reads as 0 from either map, so one who never cashed out fails the
    // first check. Amounts are signed: +50 and -20 must leave 30, within a small tolerance for
    // rounding.
    for (const Standing& s : r.standings) {
        EXPECT_GE(cashOuts[s.id], 1) << s.name << " cashed out nothing";
        EXPECT_NEAR(s.cash, cashFlow[s.id], 1e-3)
            << s.name << "'s cash is not its credits minus its purchases";
    }
    // Counted over the whole match: one purchase by any leader is enough.
    EXPECT_FALSE(Events(m.trace, "domeBought").empty()) << "no dome was bought";
}

// gtest numbers the cases from 0, so the case ending in /0 is seed 1 and /4 is seed 5.
INSTANTIATE_TEST_SUITE_P(Seeds, DefaultLevelMatch, ::testing::Values(1u, 2u, 3u, 4u, 5u));

// Two empty traces would also be equal, hence the check on a first. Seed 12 shows that the seed
// really reaches the match, which a fixed trace would hide.
TEST(DefaultLevelDeterminism, SameSeedSameTraceOtherSeedOtherTrace) {
    const PlayedMatch a = Play(11, 1, false);
    const PlayedMatch b = Play(11, 1, false);
    const PlayedMatch c = Play(12, 1, false);
    ASSERT_FALSE(a.trace.empty());
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_NE(a.trace, c.trace);
    EXPECT_EQ(SummaryJson(11, a.results), SummaryJson(11, b.results));
}

TEST(DefaultLevelReset, ThreeLevelsInARowKeepTheStatistics) {
    const PlayedMatch m = Play(7, 3, false);
    ASSERT_EQ(m.results.size(), 3u);
    for (const LevelResult& r : m.results) {
        EXPECT_FALSE(r.standings.empty());
    }
    EXPECT_EQ(Events(m.trace, "levelStart").size(), 3u);
    EXPECT_EQ(Events(m.trace, "levelEnd").size(), 3u);
    // The registry's statistics only widen and survive the reloads.
    ASSERT_EQ(m.ends.size(), 3u);
    // Rules out the zeros of an unfilled LevelEnd, with which the equalities below would hold
    // without proving anything.
    EXPECT_GT(m.ends[0].mostCarriers, 0.0f);
    EXPECT_LE(m.ends[0].leastCarriers, m.ends[0].mostCarriers);
    // The first level's range is the reference: playing the same level again must neither widen
    // nor clear it.
    for (const LevelEnd& e : m.ends) {
        EXPECT_EQ(e.mostCarriers, m.ends[0].mostCarriers);
        EXPECT_EQ(e.leastCarriers, m.ends[0].leastCarriers);
    }
}

}  // namespace
}  // namespace lr::app
