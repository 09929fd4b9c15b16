// Agents walking the mesh: planning, arrival, path status, enabling, avoidance, determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "nav_fixture.hpp"
#include "platform/nav/nav_turn.hpp"

namespace lr::test {
namespace {

// remainingDistance gives this whenever there is no planned path to measure: before any
// destination, while planning is pending, after an invalid plan and on a disabled agent.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Comparing bytes is stricter than == for zeros, since 0.0f and -0.0f differ here. It also lets a
// NaN match a NaN with the same bits, which == never does.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The step turns an agent's object with a yaw-only rotation and wraps angle differences itself;
// both must give the general forms' bits, or every match would change.
TEST(NavAgent, TheStepsTurnGivesTheGeneralFormsBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values cover both zeros, tiny angles, the ends at 180 and -180, several full turns,
    // magnitudes where a float can no longer hold fractions, and the non-finite inputs.
    const float yaws[] = {0.0f,    -0.0f,  1.0e-7f, -1.0e-7f, 0.5f,   37.25f,  -90.0f, 90.0f, 179.99f, 180.0f,
                          -180.0f, 270.0f, 359.99f, 360.0f,   725.5f, -1.0e6f, 3.0e7f, kInf,  -kInf,   nan};
    for (const float y : yaws) {
        const Quat want = Quat::Euler({0.0f, y, 0.0f});
        const Quat got = NavYawRotation(y);
        EXPECT_TRUE(SameBits(got.x, want.x) && SameBits(got.y, want.y) && SameBits(got.z, want.z) &&
                    SameBits(got.w, want.w))
            << "yaw " << y;
        // The reference wrap into -180 up to but not including 180. fmod keeps the sign of its
        // first argument, hence the correction below: -1.0e6 becomes -999820, then -100, then 260,
        // and ends as 80. An input of 180 gives remainder 0 and so ends as -180.
        float wrapped = std::fmod(y + 180.0f, 360.0f);
        if (wrapped < 0.0f) {
            wrapped += 360.0f;
        }
        wrapped -= 180.0f;
        EXPECT_TRUE(SameBits(NavWrapDegrees(y), wrapped)) << "wrap " << y;
    }
}

TEST(NavAgent, WalksToItsDestinationAndFacesTheWayItGoes) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* agent = s.Agent("Leader", {-8, 0, 2});
    s.Frames(1);
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->remainingDistance(), kInf) << "no path before any destination";

    // SetDestination only takes the request. The path is planned in the next frame, so pathPending
    // and the infinite distance hold until then.
    ASSERT_TRUE(agent->SetDestination({8, 0, 2}));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), kInf) << "infinite until the path is planned";

    s.Frames(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), 16.0f, 0.3f);

    s.Frames(60);
    // Heading along +x, and moving no faster than its speed.
    EXPECT_GT(agent->transform().forward().x, 0.95f);
    EXPECT_LE(agent->velocity().Length(), agent->speed + 1e-3f);
    EXPECT_GT(agent->velocity().x, 0.0f);

    // The limit is 20 seconds' worth of frames at 60 a second; a result equal to it counts as
    // never having arrived.
    const int frames = s.WalkUntilArrived(*agent, 0.01f, 60 * 20);
    EXPECT_LT(frames, 60 * 20);
    EXPECT_LT(HorizontalDistance(agent->transform().position(), {8, 0, 2}), 0.05f);
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.01f) << "on the floor";
    // It takes at least distance / speed to get there.
    EXPECT_GE(static_cast<float>(frames + 61) / 60.0f, 16.0f / agent->speed);
}

TEST(NavAgent, SpeedIsReadEveryStep) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* agent = s.Agent("Leader", {-15, 0, 0});
    // With this much acceleration the agent settles at a new speed well within the 30 frames that
    // are run before each measurement.
    agent->acceleration = 1000.0f;
    s.Frames(1);
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    const float speeds[] = {2.0f, 6.0f};
    for (const float speed : speeds) {
        agent->speed = speed;
        s.Frames(30);
        const float before = agent->transform().position().x;
        s.Frames(60);
        // Sixty frames are one second, so the metres gained along x equal the speed. Both rounds
        // together use about 3 + 9 = 12 m of the 30 m route, so braking for the end never disturbs
        // the figure.
        EXPECT_NEAR(agent->transform().position().x - before, speed, 0.1f) << "speed " << speed;
    }
}

TEST(NavAgent, DestinationOnAnUnconnectedIslandGivesAPartialPath) {
    NavScene s;
    // An island 6 m beyond the floor's +x edge.
    ASSERT_TRUE(s.BakeFloor({FlatBox({30, -0.25f, 0}, {8, 0.5f, 8})}));
    Vec3 island;
    // The destination is taken from the mesh itself. A partial result then comes from the missing
    // connection and not from a point that lies off the mesh.
    ASSERT_TRUE(s.world.SamplePosition({30, 0, 0}, 1.0f, kNavAllAreas, island));
    NavMeshAgent* agent = s.Agent("Leader", {10, 0, 0});
    s.Frames(1);
    ASSERT_TRUE(agent->SetDestination(island));
    s.Frames(1);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathPartial);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LT(agent->remainingDistance(), 10.0f) << "the partial path ends at the floor's edge";

    s.Frames(60 * 6);
    const Vec3 p = agent->transform().position();
    EXPECT_GT(p.x, 18.5f) << "walked as near as it gets";
    EXPECT_LT(p.x, 20.0f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathPartial);

    NavPathStatus status = NavPathStatus::PathInvalid;
    // The same question asked without an agent must give the same verdict, and a partial path
    // still has a length.
    EXPECT_GT(s.PathLength({10, 0, 0}, island, &status), 0.0f);
    EXPECT_EQ(status, NavPathStatus::PathPartial);
}

TEST(NavAgent, DisabledAgentRefusesDestinationsAndStops) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* agent = s.Agent("Leader", {-10, 0, 0});
    s.Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    s.Frames(60);
    const Vec3 walked = agent->transform().position();
    // More than a metre has been walked, so the switch-off below hits an agent in mid-walk.
    EXPECT_GT(walked.x, -9.0f);

    agent->enabled = false;
    s.Frames(30);
    EXPECT_TRUE(ApproxEqual(agent->transform().position(), walked))
        << "a disabled agent leaves its object alone";
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), kInf);
    EXPECT_FALSE(agent->SetDestination({0, 0, 5}));

    // Switched on again it stands where its object is and takes new destinations.
    agent->enabled = true;
    // No frame runs between enabling and this call, so the agent has to accept a destination
    // straight away.
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    s.Frames(1);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
    // The floor is open here, so the planned length should be close to the straight line from
    // where the agent was left standing.
    EXPECT_NEAR(agent->remainingDistance(), Distance(walked, {0, 0, 5}), 0.5f);
}

TEST(NavAgent, ThePathItWalksRunsFromItAroundTheWallToItsDestination) {
    NavScene s;
    // A wall across the middle, open 2 m at either end of the floor's width.
    ASSERT_TRUE(s.BakeFloor({}, {FlatBox({0, 1, 0}, {2, 2, 16})}));
    NavMeshAgent* agent = s.Agent("Leader", {-8, 0, 0});
    std::vector<Vec3> path;
    s.Frames(1);
    s.world.AgentPath(*agent, path);
    EXPECT_TRUE(path.empty()) << "no destination, no path";

    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    s.Frames(1);
    ASSERT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
    s.world.AgentPath(*agent, path);
    ASSERT_GE(path.size(), 3u) << "it goes round the wall";
    EXPECT_LT(HorizontalDistance(path.front(), agent->transform().position()), 0.05f);
    EXPECT_LT(HorizontalDistance(path.back(), {8, 0, 0}), 0.05f);
    float length = 0.0f;
    float widest = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        length += Distance(path[i - 1], path[i]);
        widest = std::max(widest, std::abs(path[i].z));
    }
    EXPECT_GT(widest, 8.0f) << "past the wall's end, not through it";
    // The corner list and the agent's own figure are two separate answers about one path, and they
    // have to agree.
    EXPECT_NEAR(length, agent->remainingDistance(), 0.01f);

    // Half way it is the rest of the way, from where the agent is now.
    s.Frames(120);
    s.world.AgentPath(*agent, path);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(HorizontalDistance(path.front(), agent->transform().position()), 0.05f);
    EXPECT_LT(HorizontalDistance(path.back(), {8, 0, 0}), 0.05f);

    agent->enabled = false;
    s.Frames(1);
    s.world.AgentPath(*agent, path);
    EXPECT_TRUE(path.empty()) << "a disabled agent walks nowhere";
}

// The rest of the path is worked out afresh only when its first corner or the polygons past it
// change; every frame it must still be the length of the corner path from where the agent is.
TEST(NavAgent, RemainingDistanceIsTheRestOfTheCornerPathEveryFrame) {
    NavScene s;
    // Two walls, open at opposite ends, so the path zigzags round four corners; a prop in the
    // second gap is lifted half way.
    ASSERT_TRUE(s.BakeFloor({}, {FlatBox({-4, 1, -2}, {1, 2, 16}), FlatBox({4, 1, 2}, {1, 2, 16})}));
    NavMeshObstacle* prop = s.Prop("Prop", {4, 0, -8}, {1, 1, 1});
    NavMeshAgent* agent = s.Agent("Leader", {-12, 0, -6});
    s.Frames(1);
    ASSERT_TRUE(agent->SetDestination({12, 0, 6}));
    std::vector<Vec3> path;
    size_t mostCorners = 0;
    int checked = 0;
    // remainingDistance is infinite until the first plan, so the loop is sure to start. The frame
    // limit of 30 seconds ends it if the agent never arrives.
    for (int frame = 0; frame < 60 * 30 && agent->remainingDistance() > 0.05f; ++frame) {
        // Four seconds in, the obstacle is lifted from the second gap, so the mesh ahead changes
        // while a path is being walked.
        if (frame == 240) {
            prop->enabled = false;
        }
        s.Frames(1);
        s.world.AgentPath(*agent, path);
        // Without corners there is nothing to compare. The checked counter makes sure that such
        // skipped frames do not leave the test empty.
        if (path.empty()) {
            continue;
        }
        // The sum starts with the leg from the agent to the first listed point, so it stays right
        // even if that point is not exactly where the agent stands.
        float length = Distance(agent->transform().position(), path[0]);
        for (size_t i = 1; i < path.size(); ++i) {
            length += Distance(path[i - 1], path[i]);
        }
        mostCorners = std::max(mostCorners, path.size());
        // ASSERT stops at the first frame that disagrees, where EXPECT would repeat the failure
        // for each frame that follows.
        ASSERT_NEAR(agent->remainingDistance(), length, 1e-3f) << "frame " << frame;
        ++checked;
    }
    EXPECT_GE(mostCorners, 5u) << "start, four corners round the walls, end";
    EXPECT_GT(checked, 300);
    EXPECT_LT(agent->remainingDistance(), 0.05f) << "it arrived";
}

TEST(NavAgent, NoMeshMeansNoDestination) {
    NavScene s;
    NavMeshAgent* agent = s.Agent("Leader", {0, 0, 0});
    // Nothing was baked in this scene, so the request is refused at once and not left to the
    // planner.
    EXPECT_FALSE(agent->SetDestination({1, 0, 0}));
    s.Frames(2);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->remainingDistance(), kInf);
}

TEST(NavAgent, DestinationFarOffTheMeshIsInvalid) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* agent = s.Agent("Leader", {0, 0, 0});
    s.Frames(1);
    // The call succeeds although the point is far off the floor: with a mesh present, it only says
    // that the request was taken. The verdict, PathInvalid, comes with the plan in the next frame.
    ASSERT_TRUE(agent->SetDestination({0, 0, 80}));
    s.Frames(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathInvalid);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), kInf);
}

TEST(NavAgent, MovedOrWarpedAgentPlansFromItsNewPlace) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* warped = s.Agent("Warped", {-10, 0, -5});
    NavMeshAgent* moved = s.Agent("Moved", {-10, 0, 5});
    s.Frames(1);
    ASSERT_TRUE(warped->SetDestination({10, 0, -5}));
    ASSERT_TRUE(moved->SetDestination({10, 0, 5}));
    s.Frames(10);

    EXPECT_TRUE(warped->Warp({6, 3, -5}));
    EXPECT_NEAR(warped->transform().position().y, 0.0f, 0.2f) << "set down on the mesh";
    // The transform is written directly and the agent is not told, unlike with Warp. The step has
    // to notice the jump by itself.
    moved->transform().SetPosition({6, 0, 5});
    s.Frames(1);
    // From x = 6 to x = 10 leaves 4 m. An agent still planning from its old place near x = -10
    // would report close to 20.
    EXPECT_NEAR(warped->remainingDistance(), 4.0f, 0.3f);
    EXPECT_NEAR(moved->remainingDistance(), 4.0f, 0.3f);
    EXPECT_FALSE(warped->Warp({0, 0, 90})) << "nothing near to warp to";
}

TEST(NavAgent, AgentsOfSeveralLeadersAvoidEachOther) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* a = s.Agent("A", {-8, 0, 0});
    NavMeshAgent* b = s.Agent("B", {8, 0, 0});
    s.Frames(1);
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-8, 0, 0}));
    float closest = kInf;
    // The distance is sampled every frame because the closest moment of the pass is brief and
    // would be lost in larger strides.
    for (int i = 0; i < 60 * 10; ++i) {
        s.Frames(1);
        closest = std::min(closest, HorizontalDistance(a->transform().position(), b->transform().position()));
    }
    // Head-on along the same line, yet they pass without overlapping much, and both get there.
    EXPECT_GT(closest, (a->radius + b->radius) * 0.8f);
    EXPECT_LT(a->remainingDistance(), 0.2f);
    EXPECT_LT(b->remainingDistance(), 0.2f);
}

TEST(NavAgent, SameInputsSameWalk) {
    // Each run builds its own NavScene, so no state carries over between the two. The agents swap
    // sides around the wall, which brings avoidance into the comparison along with planning.
    const auto run = [] {
        NavScene s;
        EXPECT_TRUE(s.BakeFloor({}, {FlatBox({0, 1, 0}, {2, 2, 6})}));
        NavMeshAgent* a = s.Agent("A", {-8, 0, 1});
        NavMeshAgent* b = s.Agent("B", {8, 0, -1});
        s.Frames(1);
        a->SetDestination({8, 0, -1});
        b->SetDestination({-8, 0, 1});
        s.Frames(300);
        // Positions are returned by value because the scene and its agents are gone when the
        // lambda returns.
        return std::pair{a->transform().position(), b->transform().position()};
    };
    const auto first = run();
    const auto second = run();
    // The positions are compared with ==, not with a tolerance: the walk has to repeat, not merely
    // come close.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

TEST(NavAgent, StoppingDistanceBrakesShortOfTheEnd) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* agent = s.Agent("Leader", {-10, 0, 0});
    agent->stoppingDistance = 3.0f;
    s.Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    s.Frames(60 * 12);
    EXPECT_LE(agent->remainingDistance(), 3.0f);
    // The lower bound shows that the agent braked for its stopping distance and did not walk on to
    // the destination. The speed check after it shows that it is at rest and not still on its way.
    EXPECT_GT(agent->remainingDistance(), 1.5f);
    EXPECT_LT(agent->velocity().Length(), 0.01f);
}

TEST(NavAgent, DestroyedAgentLeavesTheCrowd) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* a = s.Agent("A", {0, 0, 0});
    s.Frames(1);
    a->SetDestination({5, 0, 0});
    // Destroy waits for the end of the frame, so frames have to run before the agent's place can
    // be counted on as free.
    s.context.scene().Destroy(&a->gameObject());
    s.Frames(2);
    // Its slot is free again: a full crowd's worth of new agents still gets placed.
    std::vector<NavMeshAgent*> agents;
    // The agents stand in four rows of 32, 1 m apart in x and 4 m apart in z. The division is done
    // on integers before the cast: i = 37 gives column 5 and row 1, so x = -13 and z = -4.
    for (int i = 0; i < 128; ++i) {
        agents.push_back(s.Agent("N" + std::to_string(i), {-18.0f + static_cast<float>(i % 32), 0,
                                                           -8.0f + static_cast<float>(i / 32) * 4.0f}));
    }
    s.Frames(1);
    for (const NavMeshAgent* n : agents) {
        EXPECT_TRUE(n->isOnNavMesh()) << n->gameObject().name;
    }
    // These 128 fill the crowd, so if the destroyed agent still held its place, the last of them
    // would not fit and the warning would appear.
    EXPECT_FALSE(s.context.log().Contains("too many agents"));
    // One more than the crowd holds stands still, and the log says why (once).
    NavMeshAgent* extra = s.Agent("Extra", {0, 0, 9});
    s.Frames(3);
    EXPECT_FALSE(extra->isOnNavMesh());
    // Three frames have passed with Extra left out, so a count of 1 shows that the message is not
    // repeated each frame.
    EXPECT_EQ(s.context.log().Count("navigation: too many agents; Extra does not walk"), 1u);
}

}  // namespace
}  // namespace lr::test
