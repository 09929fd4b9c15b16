// Baking the navigation mesh from the loaded scene's static colliders.
#include <gtest/gtest.h>

#include "nav_fixture.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace lr::test {
namespace {

constexpr int kWalkableLayer = 8;

struct SceneLevel : NavScene {
    // Runs after NavScene's members are built, so every test has layer 8 named before it places a
    // box or bakes.
    SceneLevel() { context.layers().SetName(kWalkableLayer, "Walkable"); }

    // The position is the box's centre, so a floor 0.5 m thick needs y = -0.25 for its top to lie
    // at 0. The size goes on the collider, and a later local scale multiplies it.
    GameObject* Box(const std::string& name, const Vec3& position, const Vec3& size, int layer) {
        GameObject* obj = context.scene().CreateObject(name);
        obj->transform().SetPosition(position);
        obj->SetLayer(layer);
        obj->AddComponent<BoxCollider>()->size = size;
        return obj;
    }
    // Sampling alone could succeed beside a hole by returning its rim, so the point found must
    // also lie within 5 cm of p horizontally.
    bool Open(const Vec3& p) const {
        Vec3 out;
        return world.SamplePosition(p, 0.3f, kNavAllAreas, out) && HorizontalDistance(out, p) < 0.05f;
    }
};

TEST(NavSceneBake, WalkableLayerIsGroundAndOtherSolidStaticBoxesBlock) {
    SceneLevel s;
    // Ground as two tiles, one scaled and one turned, meeting at x = 0.
    s.Box("TileA", {-10, -0.25f, 0}, {20, 0.5f, 20}, kWalkableLayer);
    GameObject* tileB = s.Box("TileB", {10, -0.25f, 0}, {10, 0.5f, 20}, kWalkableLayer);
    // Doubles the 10 m collider to span x 0 to 20. Unscaled it would end at x = 15, right where
    // the table probes.
    tileB->transform().SetLocalScale({2, 1, 1});
    s.Box("Building", {-10, 1.5f, 0}, {4, 3, 4}, 0);
    s.Box("Trigger", {10, 1.5f, 0}, {4, 3, 4}, 0)->GetComponent<BoxCollider>()->SetTrigger(true);
    s.Box("Crate", {10, 0.5f, 6}, {2, 1, 2}, 0)->AddComponent<RigidBody>()->isKinematic = true;
    GameObject* prop = s.Box("Prop", {0, 0.5f, -6}, {2, 1, 2}, 0);
    // With carving off the obstacle cuts no hole itself, so the probe at (0, 0, -6) shows only
    // whether the collider was baked as a blocker.
    prop->AddComponent<NavMeshObstacle>()->carving = false;
    GameObject* hidden = s.Box("Hidden", {-10, 1, 6}, {2, 2, 2}, 0);
    hidden->SetActive(false);

    ASSERT_TRUE(s.world.BakeFromScene());
    const struct {
        Vec3 p;
        bool open;
        const char* why;
    } cases[] = {
        {{-15, 0, 0}, true, "walkable tile"},
        {{15, 0, 0}, true, "scaled walkable tile"},
        {{-10, 0, 0}, false, "under the building"},
        {{10, 0, 0}, true, "a trigger does not block"},
        {{10, 0, 6}, true, "a moving body does not block"},
        {{0, 0, -6}, true, "a prop's collider does not block (its obstacle carves)"},
        {{-10, 0, 6}, true, "an inactive object does not block"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.Open(c.p), c.open) << c.why;
    }
}

TEST(NavSceneBake, SceneWithoutWalkableGroundHasNoMesh) {
    SceneLevel s;
    // Layer 0 makes this box a blocker only, leaving the bake no ground.
    s.Box("Building", {0, 1.5f, 0}, {4, 3, 4}, 0);
    EXPECT_FALSE(s.world.BakeFromScene());
    EXPECT_FALSE(s.world.HasMesh());
    EXPECT_TRUE(s.context.log().Contains("navigation bake failed"));
}

}  // namespace
}  // namespace lr::test
