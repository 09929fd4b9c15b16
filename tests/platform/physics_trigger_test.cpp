// Trigger volumes: one enter per entry and one exit per exit, for every pair the game uses.
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace lr::test {
namespace {

// Destroys whatever enters its volume.
class Destroyer final : public Component {
    LR_COMPONENT(Destroyer)
public:
    // Reaches 1 and stays there when the first enter removes the only other collider, however many
    // steps follow.
    int calls = 0;
    void OnTriggerEnter(Collider& other) override {
        ++calls;
        // The other object is destroyed in the middle of the callback, so nothing after this line
        // may use other.
        gameObject().scene().DestroyImmediate(&other.gameObject());
    }
};

// The same contact must be told to both sides, so one pass through the volume gives four journal
// lines: an enter and an exit for the pit, and the same for the prop.
TEST(PhysicsTrigger, FallingBodyEntersVolumeOnceAndExitsWhenItLeaves) {
    PhysicsScene s;
    // Sizes are full extents, so the pit spans -2 to 2 in x and z and -1 to 1 in y. The prop
    // starts outside it, with its right face at x = -2.75.
    GameObject* pit = s.Box("Pit", {0, 0, 0}, {4, 2, 4}, BodyKind::Static, true);
    GameObject* prop = s.Box("Prop", {-3, 4, 0}, {0.5f, 0.5f, 0.5f}, BodyKind::Dynamic);
    s.Record(pit);
    s.Record(prop);
    // Without the push along +x the prop would fall straight down at x = -3 and miss the volume.
    prop->GetComponent<RigidBody>()->AddImpulse({3, 2, 0});
    s.Steps(120);  // it flies in, falls through the volume (nothing solid stops it) and out below
    EXPECT_EQ(s.Count("Pit enter:Prop"), 1u);
    EXPECT_EQ(s.Count("Prop enter:Pit"), 1u);
    EXPECT_EQ(s.Count("Pit exit:Prop"), 1u);
    EXPECT_EQ(s.Count("Prop exit:Pit"), 1u);
    // The total rules out any extra line, and stopping here on a mismatch keeps journal[0] below
    // from reading an empty journal.
    ASSERT_EQ(s.journal.size(), 4u);
    // The word right after the first space must be "enter". In "Pit enter:Prop" the space is at 3
    // and the word at 4. The check holds whichever side is told first.
    EXPECT_EQ(s.journal[0].find("enter"), s.journal[0].find(' ') + 1);
    // The volume's bottom face is at y = -1, so the prop has gone through it and not out of the
    // side.
    EXPECT_LT(prop->transform().position().y, -1.0f);
}

TEST(PhysicsTrigger, EveryPairKindTheGameReliesOnIsReported) {
    struct Case {
        const char* what;
        BodyKind moverKind;
        bool moverTrigger;
        // True asks for exactly one enter and one exit, false for none of either.
        bool reported;
    };
    // A static volume and a mover walked through it by move-position.
    const Case cases[] = {
        {"kinematic solid body into static trigger", BodyKind::Kinematic, false, true},
        {"kinematic trigger body into static trigger", BodyKind::Kinematic, true, true},
        {"dynamic trigger body (lifted prop) into static trigger", BodyKind::Dynamic, true, true},
        {"static collider moved by its transform: no body, no report", BodyKind::Static, false, false},
    };
    // A fresh scene per case keeps journals and leftover pairs of one case out of the next.
    for (const Case& c : cases) {
        PhysicsScene s;
        GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
        // The mover goes 80 steps of 0.1, from x = -4 to 4. With radius 0.5 against a zone from -1
        // to 1 it overlaps between -1.5 and 1.5, so it starts and ends well clear and must both
        // enter and leave.
        GameObject* mover = s.Sphere("Mover", {-4, 0, 0}, 0.5f, c.moverKind, c.moverTrigger);
        if (auto* rb = mover->GetComponent<RigidBody>()) {
            // Gravity would pull the dynamic mover off its straight path along x.
            rb->useGravity = false;
        }
        s.Record(zone);
        for (int i = 0; i < 80; ++i) {
            // The next position builds on the current one, so a step has to run after each move
            // before the following one is worked out.
            const Vec3 next = mover->transform().position() + Vec3{0.1f, 0, 0};
            if (auto* rb = mover->GetComponent<RigidBody>()) {
                rb->MovePosition(next);
            } else {
                // A mover without a body can only be moved through its transform, which is the
                // case that must stay silent.
                mover->transform().SetPosition(next);
            }
            s.Steps(1);
        }
        const size_t expected = c.reported ? 1u : 0u;
        EXPECT_EQ(s.Count("Zone enter:Mover"), expected) << c.what;
        EXPECT_EQ(s.Count("Zone exit:Mover"), expected) << c.what;
    }
}

TEST(PhysicsTrigger, SwitchingTriggerAtRunTimeKeepsPairsWithVolumesAndStopsSolidPushing) {
    PhysicsScene s;
    s.Ground();
    // The zone spans 0 to 2 in y and the prop 0 to 1, so they overlap from the first step without
    // any movement.
    GameObject* zone = s.Box("Zone", {0, 1, 0}, {3, 2, 3}, BodyKind::Static, true);
    GameObject* prop = s.Box("Prop", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);
    s.Record(zone);
    s.Steps(2);
    ASSERT_EQ(s.Count("Zone enter:Prop"), 1u);
    // Lifted: a trigger, no longer kinematic; still inside, so no new enter and no exit.
    auto* coll = prop->GetComponent<Collider>();
    auto* rb = prop->GetComponent<RigidBody>();
    // Collider flag and body kind both change between two steps, so the pair has to survive the
    // switch without being dropped and found again, which would show up as an extra exit and
    // enter.
    coll->SetTrigger(true);
    rb->isKinematic = false;
    rb->useGravity = true;
    // Few enough steps that the falling prop still overlaps the zone. It has to drop a full unit
    // before its top face passes the zone's bottom at y = 0.
    s.Steps(5);
    EXPECT_EQ(s.Count("Zone enter:Prop"), 1u);
    EXPECT_EQ(s.Count("Zone exit:Prop"), 0u);
    // As a trigger it does not stand on the ground: it falls through, and out of the zone.
    s.Steps(30);
    // A centre below -0.5 puts the top face of the unit box below 0, which is just where the zone
    // ends.
    EXPECT_LT(prop->transform().position().y, -0.5f);
    EXPECT_EQ(s.Count("Zone exit:Prop"), 1u);
    // Solid again: it lands on the ground's top face and is back in the zone.
    coll->SetTrigger(false);
    // Clears the speed gained while falling, so the prop drops from rest at its new place.
    rb->SetVelocity({});
    // At centre height 1.5 the bottom face is at 1, one unit above the ground, so it has to fall
    // and land.
    rb->MovePosition({0, 1.5f, 0});
    s.Steps(120);
    // Half the box's height above a ground top at 0.
    EXPECT_NEAR(prop->transform().position().y, 0.5f, 0.05f);
    // Counts run over the whole journal: the first enter plus the one on coming back.
    EXPECT_EQ(s.Count("Zone enter:Prop"), 2u);
}

TEST(PhysicsTrigger, SolidPairBecomesReportedWhenOneSideTurnsIntoTrigger) {
    PhysicsScene s;
    // Both shapes share one centre and nothing moves them, so whatever is reported later comes
    // from the trigger flag alone.
    GameObject* dome = s.Box("Dome", {0, 0, 0}, {2, 2, 2}, BodyKind::Static);
    GameObject* leader = s.Sphere("Leader", {0, 0, 0}, 0.5f, BodyKind::Kinematic);
    s.Record(dome);
    s.Steps(2);
    // A solid pair may overlap for as long as it likes without a trigger message.
    EXPECT_TRUE(s.journal.empty());
    dome->GetComponent<Collider>()->SetTrigger(true);
    s.Steps(1);
    EXPECT_EQ(s.Count("Dome enter:Leader"), 1u);
    // The shapes still overlap, yet the pair stops being a trigger pair, and the zone must hear
    // that as an exit.
    dome->GetComponent<Collider>()->SetTrigger(false);
    s.Steps(1);
    EXPECT_EQ(s.Count("Dome exit:Leader"), 1u);
    (void)leader;
}

TEST(PhysicsTrigger, DeactivatingOrDestroyingInsideVolumeReportsOneExit) {
    // The order matters when reading a failure: the value is printed as a number, 0 for Deactivate
    // up to 3 for DisableCollider.
    enum class Leave { Deactivate, DestroyObject, DestroyCollider, DisableCollider };
    for (const Leave how :
         {Leave::Deactivate, Leave::DestroyObject, Leave::DestroyCollider, Leave::DisableCollider}) {
        PhysicsScene s;
        GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
        GameObject* member = s.Sphere("Member", {0, 0, 0}, 0.3f, BodyKind::Kinematic);
        s.Record(zone);
        s.Steps(1);
        ASSERT_EQ(s.Count("Zone enter:Member"), 1u);
        switch (how) {
            case Leave::Deactivate:
                member->SetActive(false);
                break;
            case Leave::DestroyObject:
                s.context.scene().Destroy(member);
                break;
            case Leave::DestroyCollider:
                // Only the collider goes here; the object and its body stay in the scene.
                s.context.scene().Destroy(member->GetComponent<Collider>());
                break;
            case Leave::DisableCollider:
                member->GetComponent<Collider>()->enabled = false;
                break;
        }
        // Running several steps also shows up an exit that is sent again on each step.
        s.Steps(3);
        EXPECT_EQ(s.Count("Zone exit:Member"), 1u) << static_cast<int>(how);
        EXPECT_EQ(s.Count("Zone enter:Member"), 1u) << static_cast<int>(how);
        // The member pointer may be used again here because deactivation keeps the object; after
        // DestroyObject it must not be touched.
        if (how == Leave::Deactivate) {
            member->SetActive(true);
            s.Steps(1);
            // The member never moved, so coming back to life inside the volume counts as a new
            // entry.
            EXPECT_EQ(s.Count("Zone enter:Member"), 2u);
        }
    }
}

TEST(PhysicsTrigger, DestroyingTheVolumeWhileInsideTellsTheBodyOnce) {
    PhysicsScene s;
    GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
    GameObject* member = s.Sphere("Member", {0, 0, 0}, 0.3f, BodyKind::Kinematic);
    // The member keeps the journal, since the zone is the one that goes away.
    s.Record(member);
    s.Steps(1);
    s.context.scene().DestroyImmediate(zone);
    // Checked before another step runs, so the exit has to be delivered by the destruction itself.
    EXPECT_EQ(s.Count("Member exit:Zone"), 1u);
    s.Steps(2);
    EXPECT_EQ(s.Count("Member exit:Zone"), 1u);
    // The pair must also be gone from the world's own bookkeeping, not just silent.
    EXPECT_EQ(s.world.touchingPairCount(), 0u);
}

TEST(PhysicsTrigger, LayerMatrixFiltersPairsAndLayerChangesAtRunTime) {
    PhysicsScene s;
    LayerTable& layers = s.context.layers();
    layers.SetName(8, "Crowd_Red");
    layers.SetName(9, "ThrownObject");
    // Switches off only the pair 8 and 9. Layer 0 is left alone, so moving the prop there makes
    // the same overlap count.
    layers.SetCollides(8, 9, false);
    GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
    zone->SetLayer(8);
    GameObject* prop = s.Sphere("Prop", {0, 0, 0}, 0.3f, BodyKind::Kinematic);
    prop->SetLayer(9);
    s.Record(zone);
    s.Steps(2);
    EXPECT_EQ(s.Count("Zone enter:Prop"), 0u);
    prop->SetLayer(0);
    s.Steps(1);
    EXPECT_EQ(s.Count("Zone enter:Prop"), 1u);
    // Back on the filtered layer, the overlap ends by rule and not by distance, and still owes one
    // exit.
    prop->SetLayer(9);
    s.Steps(1);
    EXPECT_EQ(s.Count("Zone exit:Prop"), 1u);
}

TEST(PhysicsTrigger, LayerMatrixLetsThrownBodiesFlyThroughSolidCrowds) {
    PhysicsScene s;
    LayerTable& layers = s.context.layers();
    layers.SetName(9, "ThrownObject");
    layers.SetName(10, "Walkable");
    // A layer can be told to ignore itself; 9 against the floor's 10 stays solid.
    layers.SetCollides(9, 9, false);
    GameObject* floor = s.Ground();
    floor->SetLayer(10);
    GameObject* a = s.Box("A", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Dynamic);
    // B starts right above A. If they collided it would come to rest on top at y = 1.5, not at 0.5
    // beside the floor.
    GameObject* b = s.Box("B", {0, 3, 0}, {1, 1, 1}, BodyKind::Dynamic);
    a->SetLayer(9);
    b->SetLayer(9);
    s.Steps(120);
    // B passes through A (same layer, no collision) but not through the floor.
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsTrigger, ListenerThatDestroysTheOtherObjectStopsFurtherNotifications) {
    PhysicsScene s;
    GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
    auto* destroyer = zone->AddComponent<Destroyer>();
    s.Record(zone);
    // The pointer is not kept, because the object is destroyed during the steps below.
    s.Sphere("Prop", {0, 0, 0}, 0.3f, BodyKind::Kinematic);
    s.Steps(3);
    // Three steps run but only the first finds a prop, so a second call would mean a stale pair
    // was reported.
    EXPECT_EQ(destroyer->calls, 1);
    // The destroyed prop's exit reached the zone while the prop was still whole.
    EXPECT_EQ(s.Count("Zone exit:Prop"), 1u);
    EXPECT_EQ(s.world.touchingPairCount(), 0u);
}

TEST(PhysicsTrigger, LayerMatrixChangedWhileCollidersOverlapAppliesAtTheNextStep) {
    PhysicsScene s;
    // Layer 9 starts out ignoring the default layer, so the first pairs are filtered out.
    s.context.layers().SetCollides(0, 9, false);
    GameObject* zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2}, BodyKind::Static, true);
    GameObject* prop = s.Sphere("Prop", {0, 0, 0}, 0.3f, BodyKind::Kinematic);
    prop->SetLayer(9);
    s.Record(zone);
    s.Steps(2);
    EXPECT_EQ(s.Count("Zone enter:Prop"), 0u);
    // A new matrix from the level while both stay put.
    s.context.layers().SetCollides(0, 9, true);
    s.Steps(1);
    EXPECT_EQ(s.Count("Zone enter:Prop"), 1u);
    // The reverse switch: with both objects still in place, the matrix alone has to end the pair.
    s.context.layers().SetCollides(0, 9, false);
    s.Steps(1);
    EXPECT_EQ(s.Count("Zone exit:Prop"), 1u);
}

TEST(PhysicsTrigger, VolumesTouchExactlyWhereTheShapesMeet) {
    enum class Shape { Box, Sphere, Capsule, LyingCapsule };
    struct Case {
        const char* what;
        Shape zone;
        float zoneTurn;  // degrees about y
        Shape mover;
        float moverTurn;
        Vec3 at;  // where the mover just touches; a hundredth further out it must not
        Vec3 out;
    };
    // The box's half size 1 is an inner 0.96 plus a rounding of 0.04. The sphere's 0.5 and that
    // 0.04 make 0.54, split evenly over x and z on the diagonal, so edge is about 1.342. A sharp
    // edge would give about 1.354.
    const float edge = 0.96f + 0.54f / std::sqrt(2.0f);  // a box's edge is rounded by its margin
    // Each distance is the sum of both half extents along out. Two faces give 1 + 0.5 = 1.5; a box
    // turned by 45 degrees reaches half its diagonal, 0.5 * sqrt(2), so 1.707; a lying capsule's
    // end reaches 1, so 2.0. Turning a lying capsule about y leaves its height over the box at its
    // radius.
    const Case cases[] = {
        {"box on a box's face", Shape::Box, 0, Shape::Box, 0, {1.5f, 0, 0}, {1, 0, 0}},
        {"turned box on a box's face",
         Shape::Box,
         0,
         Shape::Box,
         45,
         {1.0f + 0.5f * std::sqrt(2.0f), 0, 0},
         {1, 0, 0}},
        {"box on a turned box's corner",
         Shape::Box,
         45,
         Shape::Box,
         0,
         {std::sqrt(2.0f) + 0.5f, 0, 0},
         {1, 0, 0}},
        {"sphere on a box's face", Shape::Box, 0, Shape::Sphere, 0, {1.5f, 0, 0}, {1, 0, 0}},
        {"sphere on a box's rounded edge", Shape::Box, 0, Shape::Sphere, 0, {edge, 0, edge}, {1, 0, 1}},
        {"standing capsule on a box's face", Shape::Box, 0, Shape::Capsule, 0, {1.5f, 0, 0}, {1, 0, 0}},
        {"lying capsule on a box's top", Shape::Box, 0, Shape::LyingCapsule, 30, {0, 1.5f, 0}, {0, 1, 0}},
        {"lying capsule's end on a box's face",
         Shape::Box,
         0,
         Shape::LyingCapsule,
         0,
         {2.0f, 0, 0},
         {1, 0, 0}},
        {"capsule beside a sphere", Shape::Sphere, 0, Shape::Capsule, 0, {1.5f, 0, 0}, {1, 0, 0}},
        {"capsule over a capsule", Shape::Capsule, 0, Shape::Capsule, 0, {0, 2.0f, 0}, {0, 1, 0}},
    };
    // Size follows the object's name: boxes and spheres on "Zone" are twice as large as on the
    // mover, while capsules are the same on both. Renaming the objects below would change the
    // distances in the table.
    auto add = [](GameObject* obj, Shape shape) -> Collider* {
        switch (shape) {
            case Shape::Box: {
                auto* box = obj->AddComponent<BoxCollider>();
                box->size = obj->name == "Zone" ? Vec3{2, 2, 2} : Vec3{1, 1, 1};
                return box;
            }
            case Shape::Sphere: {
                auto* sphere = obj->AddComponent<SphereCollider>();
                sphere->radius = obj->name == "Zone" ? 1.0f : 0.5f;
                return sphere;
            }
            case Shape::Capsule:
            case Shape::LyingCapsule: {
                auto* capsule = obj->AddComponent<CapsuleCollider>();
                capsule->radius = 0.5f;
                // The height includes the round ends, so the capsule reaches 1 from its centre
                // along its axis.
                capsule->height = 2.0f;
                capsule->direction =
                    shape == Shape::LyingCapsule ? CapsuleDirection::XAxis : CapsuleDirection::YAxis;
                return capsule;
            }
        }
        return nullptr;
    };
    for (const Case& c : cases) {
        // The negative offset pushes the mover a hundredth into the zone, the positive one leaves
        // a gap of a hundredth.
        for (const float further : {-0.01f, 0.01f}) {
            PhysicsScene s;
            GameObject* zone = s.Make("Zone", {0, 0, 0}, BodyKind::Static);
            zone->transform().SetRotation(Quat::Euler({0, c.zoneTurn, 0}));
            add(zone, c.zone)->SetTrigger(true);
            // out is normalized because {1, 0, 1} has length 1.414 and would stretch the offset.
            GameObject* mover = s.Make("Mover", c.at + Normalized(c.out) * further, BodyKind::Kinematic);
            mover->GetComponent<RigidBody>()->useGravity = false;
            mover->transform().SetRotation(Quat::Euler({0, c.moverTurn, 0}));
            add(mover, c.mover);
            s.Steps(1);
            EXPECT_EQ(s.world.touchingPairCount(), further < 0 ? 1u : 0u) << c.what << ", " << further;
        }
    }
}

}  // namespace
}  // namespace lr::test
