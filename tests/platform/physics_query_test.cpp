// Ray casts and sphere overlaps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.hpp"

namespace lr::test {
namespace {

TEST(PhysicsRaycast, DownwardRayFromInsideABodyFindsTheGroundBelow) {
    PhysicsScene s;
    GameObject* ground = s.Ground();
    // A leader standing on the ground: its capsule contains the ray's origin.
    GameObject* leader = s.Make("Leader", {2, 0, 3}, BodyKind::Kinematic);
    auto* capsule = leader->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    s.Steps(1);
    struct Case {
        Vec3 origin;
        float expectedDistance;
    };
    const Case cases[] = {
        {{2, 1, 3}, 1.0f},     // from the middle of the leader's body
        {{2, 0, 3}, 0.0f},     // from its feet, on the ground's top face
        {{2, 5.5f, 3}, 5.5f},  // from high above the leader: it is the leader that is hit
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(s.world.Raycast(c.origin, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
        GameObject* expectedObject = c.origin.y > 2.0f ? leader : ground;
        EXPECT_EQ(hit.gameObject(), expectedObject) << c.origin.y;
        const float expectedDistance = c.origin.y > 2.0f ? c.origin.y - 2.0f : c.expectedDistance;
        EXPECT_NEAR(hit.distance, expectedDistance, 2e-3f) << c.origin.y;
        EXPECT_NEAR(hit.point.y, c.origin.y - expectedDistance, 2e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    }
}

TEST(PhysicsRaycast, HitsEachShapeWhereItsSurfaceIsWithItsNormal) {
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        float distance;
        Vec3 normal;
    };
    // A box turned 45 degrees about y, scaled twice along x; a sphere; a capsule 2 high on y.
    const float diagonal = std::sqrt(2.0f);
    const Case cases[] = {
        {"box long side, turned", {-5, 0.5f, 0}, {1, 0, 0}, 5.0f - 0.5f * diagonal, {-0.7071f, 0, -0.7071f}},
        {"box top face", {0, 5, 0}, {0, -1, 0}, 4.0f, {0, 1, 0}},
        {"sphere, off centre", {10.6f, 0, -5}, {0, 0, 1}, 5.0f - 0.8f, {0.6f, 0, -0.8f}},
        {"capsule side", {25, 0.2f, 0}, {-1, 0, 0}, 4.5f, {1, 0, 0}},
        {"capsule top cap", {20, 9, 0}, {0, -1, 0}, 8.0f, {0, 1, 0}},
        {"slanted ray onto the capsule side, past its cap",
         {23, 2.7f, 0},
         {-1, -1, 0},
         2.5f * diagonal,
         {1, 0, 0}},
        {"slanted ray onto the capsule cap", {23, 4, 0}, {-1, -1, 0}, 3.0f * diagonal, {0, 1, 0}},
    };
    PhysicsScene s;
    GameObject* box = s.Box("Box", {0, 0, 0}, {1, 2, 1}, BodyKind::Static);
    box->transform().SetLocalScale({2, 1, 1});
    box->transform().SetRotation(Quat::Euler({0, 45, 0}));
    s.Sphere("Sphere", {10, 0, 0}, 1.0f, BodyKind::Static);
    GameObject* capsuleObj = s.Make("Capsule", {20, 0, 0}, BodyKind::Static);
    auto* capsule = capsuleObj->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    s.Steps(1);
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(s.world.Raycast(c.origin, c.direction, kUnlimited, LayerBits::All(), hit)) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(Distance(hit.point, c.origin + Normalized(c.direction) * c.distance), 0.0f, 1e-3f)
            << c.what;
        EXPECT_NEAR(Distance(hit.normal, c.normal), 0.0f, 1e-3f) << c.what;
    }
    // Passing beside each shape misses it.
    RaycastHit miss;
    EXPECT_FALSE(s.world.Raycast({10, 0, -5}, {0.3f, 0, 1}, kUnlimited, LayerBits::All(), miss));
    EXPECT_FALSE(s.world.Raycast({20.6f, 3, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), miss));
}

TEST(PhysicsRaycast, LengthMaskTriggersAndBadInput) {
    PhysicsScene s;
    s.context.layers().SetName(2, "Ignore Raycast");
    s.context.layers().SetName(7, "Walkable");
    GameObject* floor = s.Ground();
    floor->SetLayer(7);
    GameObject* zone = s.Box("Zone", {0, 3, 0}, {2, 2, 2}, BodyKind::Static, true);
    GameObject* hidden = s.Box("Hidden", {0, 6, 0}, {1, 1, 1}, BodyKind::Static);
    hidden->SetLayer(2);
    const Vec3 top{0, 10, 0};
    const Vec3 down{0, -1, 0};
    struct Case {
        const char* what;
        float length;
        LayerBits mask;
        QueryTriggers triggers;
        GameObject* expected;
    };
    const Case cases[] = {
        {"unlimited, all layers: the hidden box", kUnlimited, LayerBits::All(), QueryTriggers::Collide,
         hidden},
        {"default layers skip Ignore Raycast", kUnlimited, s.world.DefaultRaycastLayers(),
         QueryTriggers::Collide, zone},
        {"triggers ignored", kUnlimited, s.world.DefaultRaycastLayers(), QueryTriggers::Ignore, floor},
        {"only the floor's layer", kUnlimited, LayerBits::Of(7), QueryTriggers::Collide, floor},
        {"too short to reach anything", 3.0f, LayerBits::All(), QueryTriggers::Collide, nullptr},
        {"no layers", kUnlimited, LayerBits{}, QueryTriggers::Collide, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = s.world.Raycast(top, down, c.length, c.mask, hit, c.triggers);
        EXPECT_EQ(found, c.expected != nullptr) << c.what;
        EXPECT_EQ(hit.gameObject(), c.expected) << c.what;
    }
    const float nan = std::nanf("");
    RaycastHit hit;
    EXPECT_FALSE(s.world.Raycast(top, {0, 0, 0}, kUnlimited, LayerBits::All(), hit));
    EXPECT_FALSE(s.world.Raycast({nan, 0, 0}, down, kUnlimited, LayerBits::All(), hit));
    EXPECT_FALSE(s.world.Raycast(top, down, nan, LayerBits::All(), hit));
    EXPECT_FALSE(s.world.Raycast(top, down, -1.0f, LayerBits::All(), hit));
    EXPECT_EQ(hit.gameObject(), nullptr);
}

TEST(PhysicsRaycast, SeesMovesAndDeactivationAtOnce) {
    PhysicsScene s;
    GameObject* crate = s.Box("Crate", {5, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
    s.Steps(1);
    RaycastHit hit;
    EXPECT_FALSE(s.world.Raycast({0, 5, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    crate->GetComponent<RigidBody>()->MovePosition({0, 0, 0});
    ASSERT_TRUE(s.world.Raycast({0, 5, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    crate->SetActive(false);
    EXPECT_FALSE(s.world.Raycast({0, 5, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    // The hit keeps a weak reference: it reads as none once the collider is destroyed.
    crate->SetActive(true);
    ASSERT_TRUE(s.world.Raycast({0, 5, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    s.context.scene().DestroyImmediate(crate);
    EXPECT_EQ(hit.gameObject(), nullptr);
}

// Rays among many stepped colliders spread over the ground: each must find the collider under it
// as colliders rest (Bullet files them in its fixed tree after a while), move between steps, go
// and come, and where two are equally near.
TEST(PhysicsRaycast, FindsEachOfManyCollidersAsTheyRestMoveAndGo) {
    PhysicsScene s;
    GameObject* ground = s.Ground();
    struct Crate {
        GameObject* obj;
        Vec3 at;  // where its column is
        float top;
    };
    std::vector<Crate> crates;
    for (int i = 0; i < 42; ++i) {
        const Vec3 at{-15.0f + 5.0f * static_cast<float>(i % 7), 0,
                      -15.0f + 5.0f * static_cast<float>(i / 7)};
        const float height = 1.0f + 0.1f * static_cast<float>(i);
        const BodyKind kind = i % 2 == 0 ? BodyKind::Kinematic : BodyKind::Static;
        crates.push_back(
            {s.Box("Crate" + std::to_string(i), {at.x, height / 2, at.z}, {1, height, 1}, kind), at, height});
    }
    auto expectTops = [&](const char* when) {
        for (const Crate& c : crates) {
            RaycastHit hit;
            ASSERT_TRUE(s.world.Raycast({c.at.x, 20, c.at.z}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit))
                << when << " " << c.obj->name;
            const bool there = c.obj->activeSelf();
            EXPECT_EQ(hit.gameObject(), there ? c.obj : ground) << when << " " << c.obj->name;
            EXPECT_NEAR(hit.point.y, there ? c.top : 0.0f, 2e-3f) << when << " " << c.obj->name;
        }
    };
    s.Steps(1);
    expectTops("first step");
    s.Steps(3);
    expectTops("resting");
    // Between steps: moved through the physics API, then switched off, and a new one.
    for (size_t i = 0; i < crates.size(); i += 6) {
        crates[i].at.x += 2.0f;
        crates[i].obj->GetComponent<RigidBody>()->MovePosition(
            {crates[i].at.x, crates[i].top / 2, crates[i].at.z});
    }
    expectTops("moved");
    for (size_t i = 3; i < crates.size(); i += 5) {
        crates[i].obj->SetActive(false);
    }
    crates.push_back({s.Box("Late", {12, 0.5f, 12}, {1, 1, 1}, BodyKind::Kinematic), {12, 0, 12}, 1.0f});
    expectTops("changed");
    s.Steps(4);
    expectTops("settled again");
    // Two crates in one place: one of them is the hit, as near as either.
    s.Box("Twin", {crates[1].at.x, crates[1].top / 2, crates[1].at.z}, {1, crates[1].top, 1},
          BodyKind::Static);
    s.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(
        s.world.Raycast({crates[1].at.x, 20, crates[1].at.z}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    EXPECT_TRUE(hit.gameObject() == crates[1].obj || hit.gameObject()->name == "Twin");
    EXPECT_NEAR(hit.point.y, crates[1].top, 2e-3f);
}

TEST(PhysicsOverlap, FindsTriggersAndSolidsOnceInCreationOrder) {
    PhysicsScene s;
    s.context.layers().SetName(5, "Crowd_Blue");
    GameObject* ground = s.Ground();
    GameObject* zone = s.Box("Zone", {1, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
    GameObject* member = s.Sphere("Member", {-1, 0.3f, 0}, 0.3f, BodyKind::Kinematic);
    member->SetLayer(5);
    GameObject* far = s.Box("Far", {10, 0.5f, 0}, {1, 1, 1}, BodyKind::Static);
    GameObject* prop = s.Box("Prop", {0, 0.5f, 1.2f}, {1, 1, 1}, BodyKind::Dynamic);
    GameObject* multi = s.Box("Multi", {0, 0.5f, -1.2f}, {1, 1, 1}, BodyKind::Static);
    multi->AddComponent<SphereCollider>()->radius = 0.4f;  // a second collider on the same object
    s.Steps(1);
    std::vector<Collider*> out;
    out.reserve(16);
    Collider* const* capacityBefore = out.data();
    s.world.OverlapSphere({0, 0, 0}, 1.0f, LayerBits::All(), out);
    std::vector<GameObject*> objects;
    for (Collider* c : out) {
        objects.push_back(&c->gameObject());
    }
    const std::vector<GameObject*> expected{ground, zone, member, prop, multi, multi};
    EXPECT_EQ(objects, expected);
    EXPECT_EQ(out.data(), capacityBefore);  // filled in place
    EXPECT_NE(out[4], out[5]);
    (void)far;

    s.world.OverlapSphere({0, 0, 0}, 1.0f, LayerBits::Of(5), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(&out[0]->gameObject(), member);
    s.world.OverlapSphere({0, 0, 0}, 1.0f, LayerBits::All(), out, QueryTriggers::Ignore);
    EXPECT_EQ(out.size(), 5u);
    s.world.OverlapSphere({0, 0, 0}, -1.0f, LayerBits::All(), out);
    EXPECT_TRUE(out.empty());
}

TEST(PhysicsOverlap, ColliderScaleAndCenterFollowTheObject) {
    PhysicsScene s;
    GameObject* prop = s.Box("Prop", {0, 0, 0}, {1, 1, 1}, BodyKind::Static);
    prop->GetComponent<BoxCollider>()->center = {3, 0, 0};
    s.Steps(1);
    std::vector<Collider*> out;
    s.world.OverlapSphere({3, 0, 0}, 0.1f, LayerBits::All(), out);
    EXPECT_EQ(out.size(), 1u);
    s.world.OverlapSphere({0, 0, 0}, 0.1f, LayerBits::All(), out);
    EXPECT_TRUE(out.empty());
    // How far the shape reaches from the object: the way to its centre and its half diagonal.
    const Collider& box = *prop->GetComponent<Collider>();
    const float reach = s.world.ShapeReach(box);
    EXPECT_NEAR(reach, 3.0f + std::sqrt(0.75f), 0.01f);
    // Shrunk to a tenth (as a prop shrinks away), the centre and the box shrink with it.
    prop->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    s.Steps(1);
    s.world.OverlapSphere({3, 0, 0}, 0.1f, LayerBits::All(), out);
    EXPECT_TRUE(out.empty());
    s.world.OverlapSphere({0.3f, 0, 0}, 0.01f, LayerBits::All(), out);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_NEAR(s.world.ShapeReach(box), reach * 0.1f, 0.01f);
    // The centre brought in: the shape keeps its size, only the way to it changes.
    prop->transform().SetLocalScale({1, 1, 1});
    s.Steps(1);
    EXPECT_NEAR(s.world.ShapeReach(box), reach, 0.01f);
    prop->GetComponent<BoxCollider>()->center = {1, 0, 0};
    s.Steps(1);
    EXPECT_NEAR(s.world.ShapeReach(box), reach - 2.0f, 0.01f);
    // Scaled to nothing: no crash, still a sliver at its position.
    prop->transform().SetLocalScale({0, 0, 0});
    s.Steps(1);
    s.world.OverlapSphere({0, 0, 0}, 0.01f, LayerBits::All(), out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(PhysicsOverlap, ChildCollidersFollowTheirParentAndTemplatesJoinOnlyWhenInstantiated) {
    PhysicsScene s;
    GameObject* block = s.context.scene().CreateObject("Block");
    GameObject* tile = s.context.scene().CreateObject("Tile", &block->transform());
    tile->transform().SetLocalPosition({2, 0, 0});
    tile->AddComponent<BoxCollider>();
    // A template prop: a prototype never joins the world; each instance does, with its fields.
    std::shared_ptr<GameObject> proto = s.context.scene().CreatePrototype("PropTemplate");
    proto->AddComponent<RigidBody>()->isKinematic = true;
    proto->AddComponent<SphereCollider>()->radius = 0.25f;
    proto->GetComponent<SphereCollider>()->SetTrigger(true);
    EXPECT_EQ(s.world.colliderCount(), 1u);
    GameObject* prop = s.context.scene().Instantiate(*proto);
    prop->transform().SetPosition({0, 0, 5});
    s.Steps(1);
    EXPECT_EQ(s.world.colliderCount(), 2u);
    std::vector<Collider*> out;
    s.world.OverlapSphere({0, 0, 5.2f}, 0.01f, LayerBits::All(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(&out[0]->gameObject(), prop);
    EXPECT_TRUE(out[0]->isTrigger());
    // Moving the parent moves the child's collider, seen from the next step.
    block->transform().SetPosition({0, 0, 10});
    s.Steps(1);
    s.world.OverlapSphere({2, 0, 10}, 0.1f, LayerBits::All(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(&out[0]->gameObject(), tile);
    s.world.OverlapSphere({2, 0, 0}, 0.1f, LayerBits::All(), out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace lr::test
