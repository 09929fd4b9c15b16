// Baking the mesh from boxes and sampling points on it.
#include <gtest/gtest.h>

#include <cmath>

#include "nav_fixture.hpp"

namespace lr::test {
namespace {

TEST(NavBake, FloorBakesIntoTilesAndPolygons) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    EXPECT_TRUE(s.world.HasMesh());
    // The floor is wider than a tile both ways; tiles whose strip of floor is all eroded are left out.
    const float tile = static_cast<float>(s.world.settings.tileSize) * s.world.settings.cellSize;
    const int grid = static_cast<int>(std::ceil(40.0f / tile)) * static_cast<int>(std::ceil(20.0f / tile));
    EXPECT_GE(s.world.TileCount(), 4);
    EXPECT_LE(s.world.TileCount(), grid);
    EXPECT_GE(s.world.PolygonCount(), s.world.TileCount());
    // The mesh's box is the floor's (tiles may reach a little past it, never short of it).
    Vec3 lo;
    Vec3 hi;
    ASSERT_TRUE(s.world.MeshBounds(lo, hi));
    EXPECT_LE(lo.x, -19.0f);
    EXPECT_GE(hi.x, 19.0f);
    EXPECT_LE(lo.z, -9.0f);
    EXPECT_GE(hi.z, 9.0f);
    EXPECT_LT(hi.x - lo.x, 40.0f + 2.0f * tile);
    EXPECT_LT(hi.z - lo.z, 20.0f + 2.0f * tile);
}

TEST(NavBake, NothingWalkableFailsAndSaysSo) {
    NavScene s;
    EXPECT_FALSE(s.world.Bake({}, {FlatBox({0, 1, 0}, {4, 2, 4})}));
    EXPECT_FALSE(s.world.HasMesh());
    EXPECT_TRUE(s.context.log().Contains("navigation bake failed: no walkable geometry"));
    Vec3 lo;
    Vec3 hi;
    EXPECT_FALSE(s.world.MeshBounds(lo, hi));
    Vec3 out;
    EXPECT_FALSE(s.world.SamplePosition({0, 0, 0}, 10.0f, kNavAllAreas, out));
}

TEST(NavBake, BadNumbersAreSkippedOrBroughtIntoRange) {
    NavScene s;
    s.world.settings.cellSize = -1.0f;
    s.world.settings.tileSize = 100000;
    s.world.settings.agentHeight = std::nanf("");
    const float nan = std::nanf("");
    const NavInputBox broken{{nan, 0, 0}, {1, 1, 1}, Quat::Identity()};
    ASSERT_TRUE(s.BakeFloor({broken}));
    const NavBakeSettings used = s.world.settings.Sanitized();
    EXPECT_GT(used.cellSize, 0.0f);
    EXPECT_LE(used.tileSize, 184);
    EXPECT_TRUE(std::isfinite(used.agentHeight));
    Vec3 out;
    EXPECT_TRUE(s.world.SamplePosition({0, 0, 0}, 1.0f, kNavAllAreas, out));
}

TEST(NavBake, SlopeLimitDecidesWhetherATiltedBoxIsGround) {
    // A 20 x 20 m board tilted by the given angle about x, standing alone.
    const struct {
        float tilt;
        bool walkable;
    } cases[] = {{0.0f, true}, {30.0f, true}, {60.0f, false}};
    for (const auto& c : cases) {
        NavScene s;
        const NavInputBox board{{0, 0, 0}, {10, 0.25f, 10}, Quat::Euler({c.tilt, 0, 0})};
        const bool baked = s.world.Bake({board}, {});
        Vec3 out;
        const bool found = baked && s.world.SamplePosition({0, 0, 0}, 1.0f, kNavAllAreas, out);
        EXPECT_EQ(found, c.walkable) << "tilt " << c.tilt;
    }
}

TEST(NavSample, NearestMeshPointWithinTheDistanceOrNone) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor());
    const float r = s.world.settings.agentRadius;
    // The walkable floor ends about one agent radius inside the floor's edge at x = 20 (the voxel
    // erosion rounds up, and the edge voxel itself is a ledge).
    const float cs = s.world.settings.cellSize;
    const float edge = 20.0f - r - cs;
    const struct {
        Vec3 probe;
        float maxDistance;
        int mask;
        bool found;
        Vec3 expected;  // checked on x and z; y is the floor top within one voxel height
    } cases[] = {
        {{3, 2, 4}, 2.5f, kNavAllAreas, true, {3, 0, 4}},      // straight below
        {{3, 2, 4}, 1.5f, kNavAllAreas, false, {}},            // floor 2 m away: out of reach
        {{23, 0, 0}, 4.0f, kNavAllAreas, true, {edge, 0, 0}},  // off the side: nearest edge point
        {{23, 0, 0}, 2.0f, kNavAllAreas, false, {}},           // edge 3.5 m away
        {{3, 0, 4}, 1.0f, kNavWalkableMask, true, {3, 0, 4}},  // area mask 1 is the ground
        {{3, 0, 4}, 1.0f, 0, false, {}},                       // an empty mask finds nothing
        {{3, 0, 4}, -1.0f, kNavAllAreas, false, {}},           // a negative distance finds nothing
        {{3, 0, 4}, INFINITY, kNavAllAreas, true, {3, 0, 4}},  // unbounded search still finds it
        {{NAN, 0, 4}, 5.0f, kNavAllAreas, false, {}},          // an undefined point finds nothing
    };
    for (const auto& c : cases) {
        Vec3 out{99, 99, 99};
        const bool found = s.world.SamplePosition(c.probe, c.maxDistance, c.mask, out);
        ASSERT_EQ(found, c.found) << c.probe.x << "," << c.probe.y << "," << c.probe.z
                                  << " d=" << c.maxDistance;
        if (found) {
            EXPECT_NEAR(out.x, c.expected.x, 1.5f * cs);
            EXPECT_NEAR(out.z, c.expected.z, 1.5f * cs);
            EXPECT_NEAR(out.y, 0.0f, 0.01f) << "the mesh lies on the floor";
            EXPECT_LE(Distance(out, c.probe), c.maxDistance);
        }
    }
}

TEST(NavSample, BlockerLeavesAHoleWidenedByTheAgentRadius) {
    NavScene s;
    // A 4 x 3 x 4 m building in the middle of the floor.
    ASSERT_TRUE(s.BakeFloor({}, {FlatBox({0, 1.5f, 0}, {4, 3, 4})}));
    const float r = s.world.settings.agentRadius;
    Vec3 out;
    ASSERT_TRUE(s.world.SamplePosition({0.5f, 0, 0}, 5.0f, kNavAllAreas, out));
    // Nearest free ground is beside the building, the agent radius clear of its wall at x = 2.
    EXPECT_NEAR(std::fabs(out.x), 2.0f + r + s.world.settings.cellSize, 1.5f * s.world.settings.cellSize);
    EXPECT_FALSE(s.world.SamplePosition({0, 3.1f, 0}, 0.5f, kNavAllAreas, out)) << "the roof is not ground";
}

TEST(NavPath, CornersFromStartToEndOrNothing) {
    NavScene s;
    ASSERT_TRUE(s.BakeFloor({}, {FlatBox({0, 1.5f, 0}, {2, 3, 12})}));
    const struct {
        Vec3 from;
        Vec3 to;
        bool found;
        size_t minCorners;
    } cases[] = {
        {{-8, 0, 0}, {8, 0, 0}, true, 4},    // around the building: start, two corners, end
        {{-8, 0, 8}, {8, 0, 8}, true, 2},    // clear line past its end
        {{-8, 0, 60}, {8, 0, 0}, false, 0},  // start far off the mesh
        {{-8, 0, 0}, {8, 0, 60}, false, 0},  // end far off the mesh
    };
    for (const auto& c : cases) {
        std::vector<Vec3> corners{{1, 2, 3}};
        NavPathStatus status = NavPathStatus::PathComplete;
        EXPECT_EQ(s.world.CalculatePath(c.from, c.to, corners, &status), c.found);
        if (!c.found) {
            EXPECT_TRUE(corners.empty());
            EXPECT_EQ(status, NavPathStatus::PathInvalid);
            continue;
        }
        EXPECT_EQ(status, NavPathStatus::PathComplete);
        ASSERT_GE(corners.size(), c.minCorners);
        EXPECT_LT(HorizontalDistance(corners.front(), c.from), 0.05f);
        EXPECT_LT(HorizontalDistance(corners.back(), c.to), 0.05f);
    }
}

}  // namespace
}  // namespace lr::test
