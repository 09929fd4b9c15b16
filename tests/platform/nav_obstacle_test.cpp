// Carving obstacles: paths route around a standing prop and open again when it is lifted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nav_fixture.hpp"

namespace lr::test {
namespace {

// A wall across the straight line from (-8, 0, 0) to (8, 0, 0): 1 m thick, 12 m long in z.
const Vec3 kFrom{-8, 0, 0};
const Vec3 kTo{8, 0, 0};
const Vec3 kWallSize{1, 2, 12};

// Whether there is mesh right at p (the mesh lies within a voxel height above the floor).
bool Free(const NavScene& s, const Vec3& p) {
    Vec3 out;
    return s.world.SamplePosition(p, 0.3f, kNavAllAreas, out) && HorizontalDistance(out, p) < 0.05f;
}

TEST(NavObstacle, AgentWalksAroundACarvedPropAndArrives) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshObstacle* wall = s.Prop("Wall", {0, 0, 0}, kWallSize);
    NavMeshAgent* agent = s.Agent("Leader", kFrom);
    s.Frames(1);
    EXPECT_TRUE(wall->isCarved());
    EXPECT_EQ(s.world.CarvedObstacleCount(), 1);

    ASSERT_TRUE(agent->SetDestination(kTo));
    s.Frames(1);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
    // Around the wall's end: at least the two legs to its corner, 6 m plus the radius off the line.
    const float detour = 2.0f * std::hypot(8.0f, 6.0f + s.world.settings.agentRadius);
    EXPECT_GT(agent->remainingDistance(), detour - 0.5f);

    const float r = agent->radius;
    bool touched = false;
    for (int i = 0; i < 60 * 20 && agent->remainingDistance() > 0.01f; ++i) {
        s.Frames(1);
        const Vec3 p = agent->transform().position();
        touched = touched || (std::fabs(p.x) < 0.5f + r * 0.5f && std::fabs(p.z) < 6.0f + r * 0.5f);
    }
    EXPECT_FALSE(touched) << "the agent's body stayed clear of the wall";
    EXPECT_LT(agent->remainingDistance(), 0.01f);
    EXPECT_LT(HorizontalDistance(agent->transform().position(), kTo), 0.05f);
}

TEST(NavObstacle, DisablingThePropOpensTheStraightPath) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshObstacle* wall = s.Prop("Wall", {0, 0, 0}, kWallSize);
    s.Frames(1);
    EXPECT_FALSE(Free(s, {0, 0, 0}));
    EXPECT_GT(s.PathLength(kFrom, kTo), 19.0f);

    wall->enabled = false;  // the prop is lifted
    EXPECT_TRUE(wall->isCarved()) << "the hole is filled in the next navigation step";
    s.Frames(1);
    EXPECT_FALSE(wall->isCarved());
    EXPECT_TRUE(Free(s, {0, 0, 0}));
    std::vector<Vec3> corners;
    ASSERT_TRUE(s.world.CalculatePath(kFrom, kTo, corners));
    EXPECT_EQ(corners.size(), 2u) << "straight from start to end";
    EXPECT_NEAR(s.PathLength(kFrom, kTo), 16.0f, 0.05f);

    // An agent already walking the long way round takes the short one once the wall goes.
    wall->enabled = true;
    NavMeshAgent* agent = s.Agent("Leader", kFrom);
    s.Frames(1);
    ASSERT_TRUE(agent->SetDestination(kTo));
    s.Frames(2);
    EXPECT_GT(agent->remainingDistance(), 19.0f);
    wall->enabled = false;
    s.Frames(1);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
    EXPECT_LT(agent->remainingDistance(), Distance(agent->transform().position(), kTo) + 0.05f);
}

TEST(NavObstacle, ObstacleFollowsItsObjectsPlaceTurnAndScale) {
    // A 1 x 1 x 6 m prop: which ground it cuts away depends on how the object stands.
    const struct {
        Vec3 base;
        float yaw;
        Vec3 scale;
        Vec3 blocked;
        Vec3 open;
    } cases[] = {
        {{0, 0, 0}, 0.0f, {1, 1, 1}, {0, 0, 2.5f}, {2.5f, 0, 0}},
        {{0, 0, 0}, 90.0f, {1, 1, 1}, {2.5f, 0, 0}, {0, 0, 2.5f}},
        {{0, 0, 0}, 45.0f, {1, 1, 1}, {1.7f, 0, 1.7f}, {-1.7f, 0, 1.7f}},
        {{5, 0, 3}, 0.0f, {1, 1, 1}, {5, 0, 5.5f}, {5, 0, -1}},
        {{0, 0, 0}, 0.0f, {4, 1, 1}, {1.8f, 0, 0}, {3.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        NavScene s;
        ASSERT_TRUE(s.BakeFloor());
        NavMeshObstacle* prop = s.Prop("Prop", c.base, {1, 1, 6}, c.yaw);
        prop->transform().SetLocalScale(c.scale);
        s.Frames(1);
        EXPECT_FALSE(Free(s, c.blocked)) << "yaw " << c.yaw << " at " << c.blocked.x << "," << c.blocked.z;
        EXPECT_TRUE(Free(s, c.open)) << "yaw " << c.yaw << " at " << c.open.x << "," << c.open.z;
    }
}

TEST(NavObstacle, MovedPropCarvesAgainPastItsThreshold) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshObstacle* prop = s.Prop("Prop", {0, 0, 0}, {2, 1, 2});
    s.Frames(1);
    ASSERT_FALSE(Free(s, {0, 0, 0}));
    // A nudge below the threshold keeps the hole where it was.
    prop->transform().SetPosition({0.05f, 0, 0});
    s.Frames(1);
    EXPECT_FALSE(Free(s, {-1.4f, 0, 0}));
    prop->transform().SetPosition({6, 0, 0});
    s.Frames(1);
    EXPECT_TRUE(Free(s, {0, 0, 0}));
    EXPECT_FALSE(Free(s, {6, 0, 0}));
}

TEST(NavObstacle, HoleFollowsEveryChangeOfWhatItIsMadeFrom) {
    // A prop under a parent object: after each change the hole is where the box is now.
    const struct {
        const char* change;
        Vec3 size;
        void (*apply)(Transform& parent, NavMeshObstacle& prop);
        Vec3 blocked;
        Vec3 open;
    } cases[] = {
        {"parent moved",
         {2, 1, 2},
         [](Transform& p, NavMeshObstacle&) {
             p.SetPosition({6, 0, 0});
         },
         {6, 0, 0},
         {0, 0, 0}},
        {"parent scaled",
         {2, 1, 2},
         [](Transform& p, NavMeshObstacle&) {
             p.SetLocalScale({4, 1, 1});
         },
         {3, 0, 0},
         {0, 0, 2}},
        {"parent turned",
         {2, 1, 6},
         [](Transform& p, NavMeshObstacle&) {
             p.SetRotation(Quat::Euler({0, 90, 0}));
         },
         {2.5f, 0, 0},
         {0, 0, 2.5f}},
        {"centre moved",
         {2, 1, 2},
         [](Transform&, NavMeshObstacle& o) {
             o.center = {-6, 0.5f, 0};
         },
         {-6, 0, 0},
         {0, 0, 0}},
        {"size changed",
         {2, 1, 2},
         [](Transform&, NavMeshObstacle& o) {
             o.size = {8, 1, 2};
         },
         {3.5f, 0, 0},
         {0, 0, 2}},
    };
    for (const auto& c : cases) {
        NavScene s;
        ASSERT_TRUE(s.BakeFloor());
        GameObject* parent = s.context.scene().CreateObject("Cart");
        NavMeshObstacle* prop = s.Prop("Prop", {0, 0, 0}, c.size);
        prop->transform().SetParent(&parent->transform());
        // Several steps with nothing changed first: the hole must still follow the change after.
        s.Frames(3);
        ASSERT_FALSE(Free(s, {0, 0, 0})) << c.change;
        ASSERT_TRUE(Free(s, c.blocked)) << c.change << ": only the change carves there";
        c.apply(parent->transform(), *prop);
        s.Frames(1);
        EXPECT_FALSE(Free(s, c.blocked)) << c.change;
        EXPECT_TRUE(Free(s, c.open)) << c.change;
    }
}

TEST(NavObstacle, DestroyedOrNonCarvingPropLeavesNoHole) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshObstacle* gone = s.Prop("Gone", {-5, 0, 0}, {2, 1, 2});
    NavMeshObstacle* flat = s.Prop("Flat", {5, 0, 0}, {2, 1, 2});
    flat->carving = false;
    s.Frames(1);
    EXPECT_FALSE(Free(s, {-5, 0, 0}));
    EXPECT_TRUE(Free(s, {5, 0, 0}));
    EXPECT_FALSE(flat->isCarved());
    s.context.scene().Destroy(&gone->gameObject());
    s.Frames(2);
    EXPECT_TRUE(Free(s, {-5, 0, 0}));
    EXPECT_EQ(s.world.CarvedObstacleCount(), 0);
}

TEST(NavObstacle, PropsStandingBeforeTheBakeCarveTheNewMesh) {
    NavScene s;
    // Many props at once, more than the cache takes in one batch and across every tile.
    std::vector<NavMeshObstacle*> props;
    for (int i = 0; i < 100; ++i) {
        props.push_back(
            s.Prop("Prop" + std::to_string(i),
                   {-19.0f + static_cast<float>(i % 20) * 2.0f, 0, -8.0f + static_cast<float>(i / 20) * 4.0f},
                   {0.5f, 1, 0.5f}));
    }
    ASSERT_TRUE(s.BakeFloor());
    EXPECT_EQ(s.world.CarvedObstacleCount(), 100) << "carved by the bake itself";
    for (const NavMeshObstacle* p : props) {
        EXPECT_TRUE(p->isCarved());
        EXPECT_FALSE(Free(s, p->transform().position())) << p->gameObject().name;
    }
    // Ground between the rows stays.
    EXPECT_TRUE(Free(s, {0, 0, -6}));
    // A second bake (a reloaded level) carves them into the fresh mesh again.
    ASSERT_TRUE(s.BakeFloor());
    EXPECT_EQ(s.world.CarvedObstacleCount(), 100);
    EXPECT_FALSE(Free(s, props.back()->transform().position()));
}

TEST(NavObstacle, PropsAppearingTogetherAcrossManyTilesAllCarve) {
    NavScene s;
    s.world.settings.tileSize = 16;  // 3.2 m tiles: 13 x 7 over the floor
    ASSERT_TRUE(s.BakeFloor());
    s.Frames(1);
    // One prop on each inner tile corner, so each touches four tiles: more tiles in one step than
    // the cache rebuilds in one batch.
    std::vector<NavMeshObstacle*> props;
    for (int i = 1; i <= 11; ++i) {
        for (int j = 1; j <= 5; ++j) {
            const Vec3 at{-20.0f + 3.2f * static_cast<float>(i), 0, -10.0f + 3.2f * static_cast<float>(j)};
            props.push_back(s.Prop("Prop" + std::to_string(props.size()), at, {0.5f, 1, 0.5f}));
        }
    }
    s.Frames(1);
    EXPECT_EQ(s.world.CarvedObstacleCount(), static_cast<int>(props.size()));
    for (const NavMeshObstacle* p : props) {
        EXPECT_FALSE(Free(s, p->transform().position())) << p->gameObject().name;
    }
}

TEST(NavObstacle, FloorCoveredByAPropAtTheBakeIsStillAMesh) {
    NavScene s;
    NavMeshObstacle* cover = s.Prop("Cover", {0, 0, 0}, {44, 1, 24});
    ASSERT_TRUE(s.BakeFloor()) << "the ground is there, only carved away";
    EXPECT_TRUE(s.world.HasMesh());
    EXPECT_TRUE(cover->isCarved());
    EXPECT_FALSE(Free(s, {0, 0, 0}));
    cover->enabled = false;  // lifted: the floor comes back
    s.Frames(1);
    EXPECT_TRUE(Free(s, {0, 0, 0}));
    EXPECT_TRUE(Free(s, {15, 0, -8}));
    EXPECT_GT(s.world.PolygonCount(), 0);
}

TEST(NavObstacle, PropUnderAnAgentPushesItToTheNearestFreeGround) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    NavMeshAgent* agent = s.Agent("Leader", {0, 0, 0});
    s.Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    NavMeshObstacle* prop = s.Prop("Prop", {0, 0, 0}, {2, 1, 2});
    s.Frames(1);
    EXPECT_TRUE(prop->isCarved());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
    s.Frames(60 * 5);
    EXPECT_LT(agent->remainingDistance(), 0.05f);
}

}  // namespace
}  // namespace lr::test
