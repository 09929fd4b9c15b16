// Rigid bodies on Bullet: gravity, impulses, torque, kinematic moves, landing on the level.
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace lr::test {
namespace {

TEST(PhysicsBody, ThrownBodyFliesLandsAndRestsOnGround) {
    PhysicsScene s;
    s.Ground();
    GameObject* prop = s.Box("Prop", {0, 2, 0}, {1, 1, 1}, BodyKind::Dynamic);
    auto* rb = prop->GetComponent<RigidBody>();
    rb->AddImpulse({0, 12, 6});
    s.Steps(1);
    // One step after the impulse the body moves up and forward at impulse / mass.
    EXPECT_NEAR(rb->velocity().z, 6.0f, 0.01f);
    EXPECT_GT(rb->velocity().y, 11.0f);
    float highest = prop->transform().position().y;
    for (int i = 0; i < 60; ++i) {
        s.Steps(1);
        highest = std::max(highest, prop->transform().position().y);
    }
    // Apex of v^2 / 2g above the start, within a step of integration error.
    EXPECT_NEAR(highest, 2.0f + 12.0f * 12.0f / (2.0f * 9.81f), 0.3f);
    s.Steps(300);
    // It has landed: resting on the top face of the ground, half its height up, far ahead.
    EXPECT_NEAR(prop->transform().position().y, 0.5f, 0.05f);
    EXPECT_GT(prop->transform().position().z, 6.0f);
    EXPECT_LT(rb->velocity().Length(), 0.1f);
}

TEST(PhysicsBody, GravityFlagAndKinematicFlagHoldABodyInPlace) {
    struct Case {
        bool kinematic;
        bool gravity;
        bool falls;
    };
    const Case cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        PhysicsScene s;
        GameObject* obj = s.Sphere("Ball", {0, 5, 0}, 0.5f, BodyKind::Dynamic);
        auto* rb = obj->GetComponent<RigidBody>();
        rb->isKinematic = c.kinematic;
        rb->useGravity = c.gravity;
        s.Steps(30);
        EXPECT_EQ(obj->transform().position().y < 4.0f, c.falls) << c.kinematic << c.gravity;
    }
}

TEST(PhysicsBody, TorqueForOneStepSpinsTheBodyAndItKeepsSpinning) {
    PhysicsScene s;
    GameObject* obj = s.Box("Spinner", {0, 5, 0}, {1, 1, 1}, BodyKind::Dynamic);
    auto* rb = obj->GetComponent<RigidBody>();
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    rb->AddTorque({0, 10, 0});
    s.Steps(1);
    // A unit cube of mass 1 has inertia 1/6 about each axis: one step of torque adds T * dt / I.
    const float expected = 10.0f * (1.0f / 60.0f) * 6.0f;
    EXPECT_NEAR(rb->angularVelocity().y, expected, expected * 0.02f);
    s.Steps(10);
    EXPECT_NEAR(rb->angularVelocity().y, expected, expected * 0.02f);
    EXPECT_FALSE(obj->transform().rotation() == Quat::Identity());
}

TEST(PhysicsBody, MovePositionMovesTheTransformAtOnceAndKinematicBodyPushesDynamic) {
    PhysicsScene s;
    s.Ground();
    GameObject* pusher = s.Box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);
    GameObject* crate = s.Box("Crate", {1.6f, 0.5f, 0}, {1, 1, 1}, BodyKind::Dynamic);
    auto* rb = pusher->GetComponent<RigidBody>();
    rb->MovePosition({0.2f, 0.5f, 0});
    EXPECT_FLOAT_EQ(pusher->transform().position().x, 0.2f);
    for (int i = 0; i < 60; ++i) {
        rb->MovePosition(pusher->transform().position() + Vec3{0.05f, 0, 0});
        s.Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.2f, 1e-4f);
    // The crate was shoved ahead of the pusher, not passed through.
    EXPECT_GT(crate->transform().position().x, 3.2f + 0.9f);
    // A kinematic body's velocity is its own motion.
    EXPECT_NEAR(rb->velocity().x, 0.05f * 60.0f, 0.05f);
}

TEST(PhysicsBody, KinematicBodyThatStoodStillMeasuresItsNextMoveAndItsNextStop) {
    PhysicsScene s;
    s.Ground();
    GameObject* prop = s.Box("Prop", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);
    auto* rb = prop->GetComponent<RigidBody>();
    s.Steps(5);  // standing still long enough to be measured at rest more than once
    EXPECT_EQ(rb->velocity(), Vec3{});
    for (int round = 0; round < 2; ++round) {
        rb->MovePosition(prop->transform().position() + Vec3{0.1f, 0, 0});
        s.Steps(1);
        EXPECT_NEAR(rb->velocity().x, 0.1f * 60.0f, 0.01f) << "round " << round;
        s.Steps(2);
        EXPECT_EQ(rb->velocity(), Vec3{}) << "round " << round;
    }
}

TEST(PhysicsBody, BodyAndColliderMeetInEitherOrderAndOutliveEachOther) {
    struct Case {
        bool colliderFirst;
        bool removeBody;  // otherwise the collider goes
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        PhysicsScene s;
        s.Ground();
        GameObject* obj = s.context.scene().CreateObject("Prop");
        obj->transform().SetPosition({0, 3, 0});
        RigidBody* rb = nullptr;
        if (c.colliderFirst) {
            obj->AddComponent<SphereCollider>();
            rb = obj->AddComponent<RigidBody>();
        } else {
            rb = obj->AddComponent<RigidBody>();
            obj->AddComponent<SphereCollider>();
        }
        s.Steps(90);
        // Either way the sphere is the body's shape: it fell and rests on the ground.
        EXPECT_NEAR(obj->transform().position().y, 0.5f, 0.05f) << c.colliderFirst;
        EXPECT_EQ(s.world.colliderCount(), 2u);
        RaycastHit hit;
        if (c.removeBody) {
            s.context.scene().Destroy(rb);
            s.Steps(1);
            // A static sphere now: it no longer falls, and rays still meet it.
            obj->transform().SetPosition({0, 3, 0});
            s.Steps(30);
            EXPECT_FLOAT_EQ(obj->transform().position().y, 3.0f);
            EXPECT_TRUE(s.world.Raycast({0, 10, 0}, {0, -1, 0}, kUnlimited, LayerBits::All(), hit));
            EXPECT_EQ(hit.gameObject(), obj);
        } else {
            s.context.scene().Destroy(obj->GetComponent<Collider>());
            s.Steps(30);
            // A body without a shape still falls, through everything, and nothing meets it.
            EXPECT_LT(obj->transform().position().y, 0.0f);
            EXPECT_EQ(s.world.colliderCount(), 1u);
            EXPECT_FALSE(s.world.Raycast({0, 10, 0}, {0, -1, 0}, 9.0f, LayerBits::All(), hit));
        }
    }
}

}  // namespace
}  // namespace lr::test
