// The world only revisits what changed since the last step: every way a collider or body can change
// must reach it, whether through a method, a field written directly, its object or a parent.
#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.hpp"

namespace lr::test {
namespace {

constexpr int kApart = 20;    // a layer that meets nothing
constexpr int kMembers = 21;  // meets nothing either: its colliders are quiet

struct ChangeCase {
    const char* what;
    Vec3 start;  // of the body, beside a trigger zone at the origin spanning -1..1
    std::function<void(PhysicsScene&, GameObject& holder, GameObject& body)> change;
    const char* expected;  // the zone's line after the change
    bool child = false;    // the body hangs under the holder (else both stand alone)
};

class PhysicsChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PhysicsChanges, ReachTheWorldAtTheNextStep) {
    const ChangeCase& c = GetParam();
    PhysicsScene s;
    LayerTable& layers = s.context.layers();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        layers.SetCollides(kApart, layer, false);
        layers.SetCollides(kMembers, layer, false);
    }
    GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
    s.Record(zone);
    GameObject* holder = s.context.scene().CreateObject("Holder");
    GameObject* body = s.Sphere("Body", c.start, 0.5f, BodyKind::Kinematic);
    body->GetComponent<RigidBody>()->useGravity = false;
    if (c.child) {
        body->transform().SetParent(&holder->transform());
    }
    s.Steps(2);
    const bool wasInside = s.Count("Zone enter:Body") == 1;
    s.journal.clear();

    c.change(s, *holder, *body);
    s.Steps(3);
    EXPECT_EQ(s.journal, (std::vector<std::string>{c.expected})) << c.what << (wasInside ? " (inside)" : "");
}

RigidBody& Body(GameObject& body) {
    return *body.GetComponent<RigidBody>();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsChanges,
    ::testing::Values(ChangeCase{"collider disabled through its field",
                                 {0, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) {
                                     b.GetComponent<Collider>()->enabled = false;
                                 },
                                 "Zone exit:Body"},
                      ChangeCase{"object deactivated",
                                 {0, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) { b.SetActive(false); },
                                 "Zone exit:Body"},
                      ChangeCase{"parent deactivated",
                                 {0, 0, 0},
                                 [](PhysicsScene&, GameObject& h, GameObject&) { h.SetActive(false); },
                                 "Zone exit:Body",
                                 true},
                      ChangeCase{"moved to a layer that meets nothing",
                                 {0, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) { b.SetLayer(kApart); },
                                 "Zone exit:Body"},
                      ChangeCase{"sphere grown through its field",
                                 {3, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) {
                                     b.GetComponent<SphereCollider>()->radius = 3.0f;
                                 },
                                 "Zone enter:Body"},
                      // Near misses: the bounds meet already, so the pair stays in the broad phase
                      // while only the shape changes; the touch it last found must not stick.
                      ChangeCase{"sphere grown in place where its bounds met the zone",
                                 {1.55f, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) {
                                     b.GetComponent<SphereCollider>()->radius = 0.6f;
                                 },
                                 "Zone enter:Body"},
                      ChangeCase{"sphere shrunk in place away from the zone's face",
                                 {1.45f, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) {
                                     b.GetComponent<SphereCollider>()->radius = 0.4f;
                                 },
                                 "Zone exit:Body"},
                      ChangeCase{"shape's centre moved through its field",
                                 {3, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) {
                                     b.GetComponent<Collider>()->center = Vec3{-3, 0, 0};
                                 },
                                 "Zone enter:Body"},
                      ChangeCase{"transform set directly",
                                 {3, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) {
                                     b.transform().SetPosition({0, 0, 0});
                                 },
                                 "Zone enter:Body"},
                      ChangeCase{"parent moved",
                                 {3, 0, 0},
                                 [](PhysicsScene&, GameObject& h, GameObject&) {
                                     h.transform().SetPosition({-3, 0, 0});
                                 },
                                 "Zone enter:Body",
                                 true},
                      ChangeCase{"parent scaled",
                                 {3, 0, 0},
                                 [](PhysicsScene&, GameObject& h, GameObject&) {
                                     h.transform().SetLocalScale({0.1f, 1, 1});
                                 },
                                 "Zone enter:Body",
                                 true},
                      ChangeCase{"made dynamic through its fields: it falls out",
                                 {0, 0, 0},
                                 [](PhysicsScene&, GameObject&, GameObject& b) {
                                     Body(b).isKinematic = false;
                                     Body(b).useGravity = true;
                                     Body(b).SetVelocity({0, -120, 0});
                                 },
                                 "Zone exit:Body"},
                      ChangeCase{"dynamic body given gravity by the world",
                                 {0, 0, 0},
                                 [](PhysicsScene& s, GameObject&, GameObject& b) {
                                     Body(b).isKinematic = false;
                                     Body(b).useGravity = true;
                                     s.world.SetGravity({0, 0, -4000});
                                 },
                                 "Zone exit:Body"},
                      ChangeCase{"quiet member put on a layer that meets the zone",
                                 {0, 0, 0},
                                 [](PhysicsScene& s, GameObject&, GameObject& b) {
                                     // Quiet first (its layer meets nothing), then back on the zone's layer.
                                     b.SetLayer(kMembers);
                                     s.Steps(2);
                                     s.journal.clear();
                                     b.SetLayer(0);
                                 },
                                 "Zone enter:Body"}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) {
        std::string name = param.param.what;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
        }
        return name;
    });

// A quiet kinematic body is measured from its last step of motion, and only when asked for.
TEST(PhysicsQuietMotion, VelocityFollowsTheLastStepAndAHandSetValueUntilTheNext) {
    PhysicsScene s;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        s.context.layers().SetCollides(kMembers, layer, false);
    }
    GameObject* member = s.Sphere("Member", {0, 0, 0}, 0.5f, BodyKind::Kinematic);
    member->SetLayer(kMembers);
    auto* rb = member->GetComponent<RigidBody>();
    rb->useGravity = false;
    s.Steps(1);
    for (int i = 0; i < 10; ++i) {
        rb->MovePosition(member->transform().position() + Vec3{0, 0, 0.1f});
        s.Steps(1);
    }
    EXPECT_NEAR(rb->velocity().z, 6.0f, 1e-3f);
    // The last move was taken by the last step; one more step standing still measures nothing.
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-6f);
    rb->SetVelocity({1, 2, 3});
    EXPECT_EQ(rb->velocity(), (Vec3{1, 2, 3}));
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().Length(), 0.0f, 1e-6f) << "measured again from the next step";
    // A paused step (no time) measures nothing new.
    rb->MovePosition(member->transform().position() + Vec3{0.1f, 0, 0});
    s.context.time().timeScale = 0.0f;
    s.Steps(2);
    EXPECT_NEAR(rb->velocity().Length(), 0.0f, 1e-6f);
    s.context.time().timeScale = 1.0f;
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().x, 6.0f, 1e-3f);
}

// The quiet grid answers queries as the stepped world does: rays across many of its cells, spheres
// wider than the city, colliders larger than a cell, colliders moved far between queries.
TEST(PhysicsQuietGrid, QueriesFindQuietCollidersWhateverTheirSizeAndHowFarTheyMoved) {
    PhysicsScene s;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        s.context.layers().SetCollides(kMembers, layer, false);
    }
    const auto member = [&s](const std::string& name, const Vec3& at, float radius) {
        GameObject* obj = s.Sphere(name, at, radius, BodyKind::Kinematic);
        obj->GetComponent<RigidBody>()->useGravity = false;
        obj->SetLayer(kMembers);
        return obj;
    };
    for (int i = 0; i < 20; ++i) {
        member("Row" + std::to_string(i), {10.0f + 5.0f * static_cast<float>(i), 0, 30}, 0.5f);
    }
    GameObject* big = member("Big", {-40, 0, -40}, 12.0f);  // far wider than a cell
    GameObject* runner = member("Runner", {0, 0, 0}, 0.5f);
    s.Steps(1);

    const struct {
        Vec3 origin;
        Vec3 direction;
        const char* hit;
        float distance;
    } rays[] = {
        {{-100, 0, 30}, {1, 0, 0}, "Row0", 109.5f},  // across twenty-odd cells to the first
        {{200, 0, 30}, {-1, 0, 0}, "Row19", 94.5f},  // from the other side
        {{-40, 30, -40}, {0, -1, 0}, "Big", 18.0f},  // down onto a collider larger than a cell
        {{-40, 0, -20}, {0, 0, -1}, "Big", 8.0f},    // into its side, from a cell it reaches
        {{0, 10, 0}, {0, -1, 0}, "Runner", 9.5f},
    };
    for (const auto& r : rays) {
        RaycastHit hit;
        ASSERT_TRUE(s.world.Raycast(r.origin, r.direction, kUnlimited, LayerBits::All(), hit)) << r.hit;
        EXPECT_EQ(hit.collider->gameObject().name, r.hit);
        EXPECT_NEAR(hit.distance, r.distance, 1e-3f) << r.hit;
    }

    std::vector<Collider*> found;
    s.world.OverlapSphere({0, 0, 0}, 1000.0f, LayerBits::Of(kMembers), found);
    ASSERT_EQ(found.size(), 22u);
    EXPECT_EQ(found.front()->gameObject().name, "Row0");  // creation order
    EXPECT_EQ(&found[20]->gameObject(), big);
    s.world.OverlapSphere({-40, 0, -27.5f}, 0.6f, LayerBits::All(), found);
    ASSERT_EQ(found.size(), 1u) << "a sphere at the large collider's rim";
    EXPECT_EQ(&found[0]->gameObject(), big);

    // Moved across the city between two queries, without a step: found where it went, only there.
    runner->GetComponent<RigidBody>()->MovePosition({70, 0, -70});
    s.world.OverlapSphere({0, 0, 0}, 1.0f, LayerBits::All(), found);
    EXPECT_TRUE(found.empty());
    s.world.OverlapSphere({70, 0, -70}, 1.0f, LayerBits::All(), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), runner);
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({70, 5, -70}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), runner);
}

}  // namespace
}  // namespace lr::test
