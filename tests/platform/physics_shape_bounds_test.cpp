// A quiet collider's bounds are worked out from its pose without reading the shape, and a move is
// handed to the tree only when it leaves the bounds the tree holds: both must give what Bullet's
// own bounds and a fresh tree would.
#include <gtest/gtest.h>

#include <cstring>

#include "physics_fixture.hpp"
#include "platform/core/random.hpp"
#include "platform/physics/bullet/shape_builder.hpp"

namespace lr::test {
namespace {

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

struct ShapeCase {
    const char* name;
    ColliderShape kind;
    Vec3 dims;
    Vec3 scale;
};

TEST(PhysicsShapeBounds, MatchTheShapesOwnBoundsBitForBitAtAnyPose) {
    const ShapeCase cases[] = {
        {"unit box", ColliderShape::Box, {1, 1, 1}, {1, 1, 1}},
        {"flat scaled box", ColliderShape::Box, {3, 0.2f, 1.5f}, {2, 1, 0.5f}},
        {"sphere", ColliderShape::Sphere, {0.45f, 0, 0}, {1, 1, 1}},
        {"capsule along x", ColliderShape::Capsule, {0.3f, 2.0f, 0}, {1, 1, 1}},
        {"capsule along y", ColliderShape::Capsule, {0.3f, 1.8f, 1}, {1.5f, 1.5f, 1.5f}},
        {"capsule along z", ColliderShape::Capsule, {0.5f, 3.0f, 2}, {1, 1, 1}},
    };
    Random random(7);
    for (const ShapeCase& c : cases) {
        ColliderRecord r;
        FitShape(r, c.kind, c.dims, c.scale);
        NoteShapeBounds(r);
        EXPECT_NE(r.boundsRule, BoundsRule::AskShape) << c.name;
        for (int i = 0; i < 500; ++i) {
            const Vec3 axis = random.InsideUnitSphere();
            const btTransform pose(ToBt(Quat::AxisAngle(axis, random.Range(-180.0f, 180.0f))),
                                   ToBt(random.InsideUnitSphere() * 100.0f));
            btVector3 lo;
            btVector3 hi;
            btVector3 shapeLo;
            btVector3 shapeHi;
            ShapeBounds(r, pose, lo, hi);
            r.shape->getAabb(pose, shapeLo, shapeHi);
            ASSERT_TRUE(SameBits(lo, shapeLo) && SameBits(hi, shapeHi)) << c.name << ", pose " << i;
        }
    }
}

constexpr int kMembers = 20;  // collides with nothing in use: its colliders sit in the quiet world

// A kinematic ball at the origin on a layer that collides with nothing.
GameObject* QuietMember(PhysicsScene& s) {
    for (int layer = 0; layer < kLayerCount; ++layer) {
        s.context.layers().SetCollides(kMembers, layer, false);
    }
    GameObject* member = s.Sphere("Member", {0, 0, 0}, 0.5f, BodyKind::Kinematic);
    member->GetComponent<RigidBody>()->useGravity = false;
    member->SetLayer(kMembers);
    return member;
}

TEST(PhysicsShapeBounds, QuietColliderIsFoundWhereverItWasMovedOrPutLast) {
    PhysicsScene s;
    GameObject* member = QuietMember(s);
    auto* rb = member->GetComponent<RigidBody>();
    s.Steps(1);

    std::vector<Collider*> found;
    const auto foundAt = [&](const Vec3& at) {
        s.world.OverlapSphere(at, 0.1f, LayerBits::All(), found);
        return found.size() == 1;
    };
    // Small walking moves stretch the bounds the tree holds.
    for (int i = 1; i <= 10; ++i) {
        rb->MovePosition({0.1f * static_cast<float>(i), 0, 0});
        s.Steps(1);
    }
    EXPECT_TRUE(foundAt({1.0f, 0, 0}));
    // Put somewhere else by its transform (the step refits it), then walked back to where the
    // stretched bounds were: the tree must learn of both.
    member->transform().SetPosition({30, 0, 0});
    s.Steps(1);
    EXPECT_TRUE(foundAt({30, 0, 0}));
    EXPECT_FALSE(foundAt({1.0f, 0, 0}));
    rb->MovePosition({1.05f, 0, 0});
    EXPECT_TRUE(foundAt({1.05f, 0, 0}));
    EXPECT_FALSE(foundAt({30, 0, 0}));
    // A ray meets it where it was moved, before any step.
    rb->MovePosition({2.0f, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({2.0f, 5, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    rb->MovePosition({1.05f, 0, 0});
    // A bigger shape no longer fits the bounds held for the small one.
    member->GetComponent<SphereCollider>()->radius = 3.0f;
    s.Steps(1);
    rb->MovePosition({1.1f, 0, 0});
    EXPECT_TRUE(foundAt({3.9f, 0, 0}));
}

TEST(PhysicsShapeBounds, ColliderLeavingTheQuietWorldTakesItsLastMoveAlong) {
    PhysicsScene s;
    GameObject* member = QuietMember(s);
    s.Steps(1);
    // Moved while nothing could pair with it, then put on a layer that pairs: the stepped world
    // must have the move, though no query looked at it in between.
    member->GetComponent<RigidBody>()->MovePosition({6, 0, 0});
    s.Steps(1);
    member->SetLayer(0);
    s.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({6, 5, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

}  // namespace
}  // namespace lr::test
