// Colliders that can never pair (a crowd's members on a layer that collides with nothing in use)
// are kept out of the stepped world: queries must still see them, a kinematic one must still
// measure its velocity, and one that can pair again must be back in time for its triggers. A sphere
// overlap asked of candidates only answers as the whole overlap does, restricted to them.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.hpp"

namespace lr::test {
namespace {

constexpr int kMembers = 20;  // collides only with kZone
constexpr int kZone = 21;

void QuietMatrix(Context& context) {
    LayerTable& layers = context.layers();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        layers.SetCollides(kMembers, layer, layer == kZone);
    }
}

GameObject* Member(PhysicsScene& s, const std::string& name, const Vec3& at) {
    GameObject* obj = s.Sphere(name, at, 0.5f, BodyKind::Kinematic);
    obj->GetComponent<RigidBody>()->useGravity = false;
    obj->SetLayer(kMembers);
    return obj;
}

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (const Collider* c : colliders) {
        names.push_back(c->gameObject().name);
    }
    return names;
}

TEST(PhysicsQuietWorld, QueriesSeeCollidersThatCanNeverPairInCreationOrder) {
    PhysicsScene s;
    QuietMatrix(s.context);
    s.Box("Wall", {0, 0, 6}, {4, 4, 1}, BodyKind::Static);
    Member(s, "Near", {0, 0, 3});
    s.Box("Post", {0, 0, 1}, {1, 4, 1}, BodyKind::Static);
    GameObject* far = Member(s, "Far", {0, 0, 9});
    s.Steps(2);

    std::vector<Collider*> found;
    s.world.OverlapSphere({0, 0, 5}, 6.0f, LayerBits::All(), found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"Wall", "Near", "Post", "Far"}));
    s.world.OverlapSphere({0, 0, 5}, 6.0f, LayerBits::Of(kMembers), found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"Near", "Far"}));
    s.world.OverlapSphere({0, 0, 5}, 6.0f, LayerBits::Of(0), found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"Wall", "Post"}));

    // The nearest hit wins whichever world it is in.
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({0, 0, 2}, {0, 0, 1}, kUnlimited, LayerBits::All(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Near");
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
    ASSERT_TRUE(s.world.Raycast({0, 0, 4}, {0, 0, 1}, kUnlimited, LayerBits::All(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    ASSERT_TRUE(s.world.Raycast({0, 0, 7}, {0, 0, 1}, kUnlimited, LayerBits::All(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");

    // A move is seen at once, before the next step.
    far->GetComponent<RigidBody>()->MovePosition({0, 0, 20});
    s.world.OverlapSphere({0, 0, 20}, 1.0f, LayerBits::All(), found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"Far"}));
}

TEST(PhysicsQuietWorld, KinematicBodyThatCannotPairStillMeasuresItsVelocity) {
    PhysicsScene s;
    QuietMatrix(s.context);
    GameObject* member = Member(s, "Member", {0, 0, 0});
    auto* rb = member->GetComponent<RigidBody>();
    for (int i = 0; i < 30; ++i) {
        rb->MovePosition(member->transform().position() + Vec3{0.05f, 0, 0});
        rb->MoveRotation(Quat::Euler({0, static_cast<float>(i) * 3.0f, 0}));
        s.Steps(1);
    }
    EXPECT_NEAR(rb->velocity().x, 0.05f * 60.0f, 0.05f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 3.0f * 60.0f * 3.14159265f / 180.0f, 0.05f);

    // Standing still, it stops; a velocity set by hand is what it reads until the next step.
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().Length(), 0.0f, 1e-4f);
    rb->SetVelocity({1, 2, 3});
    EXPECT_EQ(rb->velocity(), (Vec3{1, 2, 3}));
    // The next step measures its motion again: it still stands.
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().Length(), 0.0f, 1e-4f);
    // A move that lands on the pose it left from measures nothing.
    rb->MovePosition(member->transform().position());
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().Length(), 0.0f, 1e-4f);
}

TEST(PhysicsQuietWorld, ColliderThatCanPairAgainMeetsItsTriggers) {
    enum class Change { None, ZoneOnItsLayer, MemberChangesLayer, MatrixChanges };
    struct Case {
        const char* what;
        Change change;
        bool entered;
    };
    const Case cases[] = {
        {"nothing it collides with is in use", Change::None, false},
        {"a volume appears on the one layer it collides with", Change::ZoneOnItsLayer, true},
        {"it moves to a layer that collides with the volume", Change::MemberChangesLayer, true},
        {"the matrix lets its layer collide with the volume's", Change::MatrixChanges, true},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        QuietMatrix(s.context);
        GameObject* member = Member(s, "Member", {-4, 0, 0});
        s.Steps(2);
        GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
        s.Record(zone);
        switch (c.change) {
            case Change::None:
                break;
            case Change::ZoneOnItsLayer:
                zone->SetLayer(kZone);
                break;
            case Change::MemberChangesLayer:
                member->SetLayer(0);
                break;
            case Change::MatrixChanges:
                s.context.layers().SetCollides(kMembers, 0, true);
                break;
        }
        auto* rb = member->GetComponent<RigidBody>();
        for (int i = 0; i < 80; ++i) {
            rb->MovePosition(member->transform().position() + Vec3{0.1f, 0, 0});
            s.Steps(1);
        }
        EXPECT_EQ(s.Count("Zone enter:Member"), c.entered ? 1u : 0u) << c.what;
        EXPECT_EQ(s.Count("Zone exit:Member"), c.entered ? 1u : 0u) << c.what;
    }
}

// Quiet members in rows (one moved and one turned since the last step), colliders that pair
// (static, kinematic, a trigger), probed by spheres of every size across the field.
TEST(PhysicsQuietWorld, OverlapAmongCandidatesAnswersAsTheWholeOverlapDoes) {
    PhysicsScene s;
    QuietMatrix(s.context);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 24; ++i) {
        objects.push_back(
            Member(s, "m" + std::to_string(i),
                   {static_cast<float>(i % 6) * 1.7f - 4.0f, 0.5f, static_cast<float>(i / 6) * 2.3f - 3.0f}));
    }
    objects.push_back(s.Box("Wall", {0, 1, 6}, {8, 2, 1}, BodyKind::Static));
    objects.push_back(s.Box("Crate", {3, 0.5f, 1}, {1, 1, 1}, BodyKind::Kinematic));
    objects.push_back(s.Box("Zone", {-3, 1, 0}, {3, 2, 3}, BodyKind::Static, true));
    objects.push_back(s.Sphere("Ball", {1, 0.5f, -2}, 0.5f, BodyKind::Kinematic));
    s.Steps(2);
    objects[3]->GetComponent<RigidBody>()->MovePosition({2.5f, 0.5f, 2.5f});
    objects[9]->transform().SetRotation(Quat::Euler({0, 30, 0}));
    objects[25]->GetComponent<RigidBody>()->MovePosition({3.5f, 0.5f, 1.5f});

    std::vector<Collider*> all;
    for (GameObject* obj : objects) {
        all.push_back(obj->GetComponent<Collider>());
    }
    // Every other collider, backwards: the answer keeps the world's order, not the candidates'.
    std::vector<Collider*> some;
    for (size_t i = all.size(); i-- > 0;) {
        if (i % 2 == 0) {
            some.push_back(all[i]);
        }
    }
    std::vector<Collider*> whole;
    std::vector<Collider*> among;
    int probes = 0;
    for (float x = -6.0f; x <= 6.0f; x += 1.3f) {
        for (float z = -5.0f; z <= 7.0f; z += 1.1f) {
            for (const float radius : {0.0f, 0.4f, 1.5f, 4.0f, 30.0f}) {
                for (const LayerBits mask : {LayerBits::All(), LayerBits::Of(kMembers), LayerBits::Of(0)}) {
                    const Vec3 centre{x, 0.6f, z};
                    s.world.OverlapSphere(centre, radius, mask, whole);
                    s.world.OverlapSphereAmong(centre, radius, mask, all, among);
                    ASSERT_EQ(Names(among), Names(whole)) << x << " " << z << " r " << radius;
                    std::vector<Collider*> expected;
                    std::copy_if(whole.begin(), whole.end(), std::back_inserter(expected), [&](Collider* c) {
                        return std::find(some.begin(), some.end(), c) != some.end();
                    });
                    s.world.OverlapSphereAmong(centre, radius, mask, some, among);
                    ASSERT_EQ(Names(among), Names(expected)) << x << " " << z << " r " << radius;
                    // A search that files colliders by their objects' positions finds each one it
                    // must within the shape's reach.
                    for (Collider* c : whole) {
                        const Vec3 p = c->transform().position();
                        const float reach = s.world.ShapeReach(*c);
                        ASSERT_GE(reach, 0.0f);
                        EXPECT_LE(Distance(p, centre), radius + reach + 1e-4f) << c->gameObject().name;
                    }
                    probes += whole.empty() ? 0 : 1;
                }
            }
        }
    }
    EXPECT_GT(probes, 100);  // the field was met, not missed
}

}  // namespace
}  // namespace lr::test
