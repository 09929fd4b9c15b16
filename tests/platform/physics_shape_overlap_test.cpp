// Sphere overlaps against each kind of shape at the edge of touching, and the velocity the world
// gives a kinematic body that turns, holds its rotation, and turns again.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.hpp"

namespace lr::test {
namespace {

struct EdgeCase {
    const char* name;
    Vec3 centre;
    float radius;
    bool touches;
};

// Rounds the query centre's distance so that "just in" and "just out" are clear of float noise.
constexpr float kGap = 0.01f;

TEST(PhysicsOverlap, SphereMeetsEachShapeExactlyAtItsSurface) {
    PhysicsScene s;
    // A box turned 45 degrees about y: an edge points along +x at sqrt(2) from its centre.
    GameObject* box = s.Box("Box", {0, 0, 0}, {2, 2, 2}, BodyKind::Static);
    box->transform().SetRotation(Quat::AxisAngle({0, 1, 0}, 45.0f));
    GameObject* ball = s.Sphere("Ball", {10, 0, 0}, 0.5f, BodyKind::Kinematic);
    GameObject* pill = s.Make("Pill", {20, 0, 0}, BodyKind::Kinematic);
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 3.0f;  // segment from x = 19 to x = 21
    capsule->direction = CapsuleDirection::XAxis;
    s.Steps(1);

    const float corner = std::sqrt(2.0f);
    const EdgeCase cases[] = {
        // Edges are rounded by the box's collision margin (0.04 for this size), a little inside
        // the sharp edge.
        {"box edge, just in", {corner + 0.5f - 3.0f * kGap, 0, 0}, 0.5f, true},
        {"box edge, just out", {corner + 0.5f + kGap, 0, 0}, 0.5f, false},
        {"box face, just in", {0, 1.5f - kGap, 0}, 0.5f, true},
        {"box face, just out", {0, 1.5f + kGap, 0}, 0.5f, false},
        {"inside the box", {0.1f, 0.2f, 0.3f}, 0.01f, true},
        {"ball, just in", {10, 0, 1.0f - kGap}, 0.5f, true},
        {"ball, just out", {10, 0, 1.0f + kGap}, 0.5f, false},
        {"capsule end cap, just in", {21.0f + 1.0f - kGap, 0, 0}, 0.5f, true},
        {"capsule end cap, just out", {21.0f + 1.0f + kGap, 0, 0}, 0.5f, false},
        {"capsule side, just in", {20.5f, 0, 1.0f - kGap}, 0.5f, true},
        {"capsule side, just out", {20.5f, 0, 1.0f + kGap}, 0.5f, false},
    };
    std::vector<Collider*> out;
    for (const EdgeCase& c : cases) {
        s.world.OverlapSphere(c.centre, c.radius, LayerBits::All(), out);
        EXPECT_EQ(out.size(), c.touches ? 1u : 0u) << c.name;
    }
    (void)ball;
}

TEST(PhysicsBody, KinematicTurnGivesAngularVelocityOnlyWhileItTurns) {
    PhysicsScene s;
    GameObject* spinner = s.Box("Spinner", {0, 1, 0}, {1, 1, 1}, BodyKind::Kinematic);
    auto* rb = spinner->GetComponent<RigidBody>();
    s.Steps(1);
    const float dt = s.context.time().deltaTime;
    ASSERT_GT(dt, 0.0f);

    float degrees = 0.0f;
    const auto turnBy = [&](float step) {
        degrees += step;
        rb->MoveRotation(Quat::AxisAngle({0, 1, 0}, degrees));
        s.Steps(1);
    };
    const float rate = 10.0f * 3.14159265f / 180.0f / dt;  // 10 degrees a step
    turnBy(10.0f);
    EXPECT_NEAR(rb->angularVelocity().y, rate, rate * 1e-3f);
    turnBy(10.0f);  // the same turn again from a new rotation
    EXPECT_NEAR(rb->angularVelocity().y, rate, rate * 1e-3f);
    turnBy(0.0f);  // holds its rotation
    EXPECT_NEAR(rb->angularVelocity().y, 0.0f, 1e-3f);
    turnBy(0.0f);
    EXPECT_NEAR(rb->angularVelocity().y, 0.0f, 1e-3f);
    turnBy(-20.0f);  // back the other way, twice as fast
    EXPECT_NEAR(rb->angularVelocity().y, -2.0f * rate, rate * 2e-3f);

    // Moving without turning: straight-line velocity, no spin.
    rb->MovePosition({dt, 1, 0});
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace lr::test
