// The carry object: lock-on points, carriers walking in and checking in, the lift, the movement
// toggle, the release of the carriers, the claim query and the obstacle authoring command.
#include <gtest/gtest.h>

#include <string>

#include "crowd/crowd_test_world.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/physics/collider.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

// Drives a CarryObject by hand through creation, walk-in, lift, carrying and abandonment, while
// CrowdTestWorld advances the frames. The fixture tests share one prop with two slots, two leaders
// and round timings, so arrivals fall on known frames. Their carriers go in through the fixture's
// helper, which also runs a frame, so adding a second carrier moves the first one on by 0.25 s.
// Progress is read back from arrays with one entry per slot, indexed in the order of assignment.
// The last test needs no frames and calls the authoring command directly.
TEST(CarryObjectCreation, LockOnPointsRingThePivotFromPlusXTowardsPlusZ) {
    CrowdTestWorld world;
    const struct {
        Vec3 pivot;
        int carriers;
        float radius;
    } cases[] = {{{0, 0, 0}, 4, 2.0f}, {{5, 1, -3}, 3, 1.5f}, {{0, 0, 0}, 1, 1.0f}};
    for (const auto& c : cases) {
        CarryObject* prop = world.AddProp(c.pivot, c.carriers, c.radius);
        ASSERT_EQ(prop->lockOnPoints.size(), static_cast<size_t>(c.carriers));
        EXPECT_EQ(prop->CheckedIn.size(), static_cast<size_t>(c.carriers));
        EXPECT_EQ(prop->timers.size(), static_cast<size_t>(c.carriers));
        EXPECT_EQ(prop->originalY, c.pivot.y);
        for (int k = 0; k < c.carriers; ++k) {
            const Transform& point = *prop->lockOnPoints[static_cast<size_t>(k)];
            EXPECT_EQ(point.gameObject().name, "Target_" + std::to_string(k));
            EXPECT_EQ(point.parent(), &prop->transform());
            // Points split the full circle evenly. With 3 carriers and radius 1.5 around (5, 1,
            // -3), k = 1 gives a = 2.094, so the point lies at (5 - 0.75, 1, -3 + 1.299) = (4.25,
            // 1, -1.701).
            const float a = 6.2831855f / static_cast<float>(c.carriers) * static_cast<float>(k);
            const Vec3 expected = c.pivot + Vec3{c.radius * std::cos(a), 0.0f, c.radius * std::sin(a)};
            EXPECT_LT((point.position() - expected).Length(), 1e-5f) << k;
        }
    }
    // The four-point case lies at (2, 0, 0), (0, 0, 2), (-2, 0, 0), (0, 0, -2).
    CarryObject* four = world.AddProp({0, 0, 0}, 4, 2.0f);
    EXPECT_NEAR(four->lockOnPoints[1]->position().z, 2.0f, 1e-5f);
    EXPECT_NEAR(four->lockOnPoints[2]->position().x, -2.0f, 1e-5f);
    EXPECT_NEAR(four->lockOnPoints[3]->position().z, -2.0f, 1e-5f);

    // With zero slots there are no points to build and nobody to wait for, so the prop counts as
    // fully assigned from the start.
    CarryObject* none = world.AddProp({9, 0, 9}, 0);
    EXPECT_TRUE(none->lockOnPoints.empty());
    EXPECT_TRUE(none->fullyAssigned());
}

TEST(CarryObjectCreation, ARandomVisualLeavesExactlyOneLookActive) {
    CrowdTestWorld world;
    Scene& scene = world.scene();
    scene.BeginLoad();
    GameObject* obj = scene.CreateObject("Prop");
    auto* prop = obj->AddComponent<CarryObject>();
    prop->randomizeVisual = true;
    for (int i = 0; i < 3; ++i) {
        prop->visuals.emplace_back(scene.CreateObject("Look", &obj->transform()));
    }
    // The copy is in the same state as the world's generator, so it predicts the draw without
    // using it up. This holds as long as nothing else draws during EndLoad before the prop picks
    // its look.
    Random copy = world.context.random();
    const int pick = copy.Range(0, 3);
    scene.EndLoad();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prop->visuals[static_cast<size_t>(i)]->activeSelf(), i == pick) << i;
    }
}

// Gives each test a fresh world with a human leader, a rival and one prop at (0, 0.5, 0), whose
// two slots lie at x = 1 and x = -1.
class CarryObjectTest : public ::testing::Test {
protected:
    CarryObjectTest() {
        world.context.time().fixedStep = 0.25f;  // exact sums for the walk-in timings
        // A walk-in lasts distance / maxDistance * maxAssignTime, but no longer than
        // maxAssignTime: 3 units take 3 / 6 * 3 = 1.5 s, while 9 units would take 4.5 s and are
        // held at 3 s.
        world.manager->maxAssignTime = 3.0f;
        world.manager->maxDistance = 6.0f;  // a walk of d takes d / 2 seconds
        world.manager->liftTime = 1.0f;
        world.manager->carryHeight = 2.0f;
        human = world.AddLeader({0, 0.5f, -10}, 0, true);
        rival = world.AddLeader({0, 0.5f, 10}, 0, false);
        prop = world.AddProp({0, 0.5f, 0}, 2, 1.0f);
        world.Frame(false);
    }

    // A member of leader standing at position, assigned to the prop as the next carrier.
    CrowdEntity* Carrier(CrowdLeader* leader, const Vec3& position) {
        CrowdEntity* m = world.AddFreeMember(position);
        // Joining is queued and takes effect in the frame that follows, so the member belongs to
        // the crowd by the time it is assigned.
        leader->AddToCrowd(m, true);
        world.Frame(false);
        prop->AssignToObject(m);
        // The member leaves the crowd list but keeps its leader: ClaimedByAnother can still tell
        // human from rival after this call.
        leader->RemoveFromCrowd(m, false);
        return m;
    }

    CrowdTestWorld world;
    CrowdLeader* human = nullptr;
    CrowdLeader* rival = nullptr;
    CarryObject* prop = nullptr;
};

TEST_F(CarryObjectTest, AssignmentTakesTheNextSlotAndLeavesTheRegistry) {
    // Gives the empty list below its meaning: a single carrier is enough to take the prop out of
    // the registry, even with a slot still open.
    ASSERT_EQ(world.manager->allObjects.size(), 1u);
    CrowdEntity* a = Carrier(human, {4, 0, 0});  // 3 from point 0 at (1, 0, 0): 1.5 s
    EXPECT_EQ(prop->carrierIdx, 1);
    EXPECT_EQ(prop->startPositions[0], (Vec3{4, 0, 0}));
    EXPECT_FLOAT_EQ(prop->maxTimes[0], 1.5f);
    EXPECT_TRUE(world.manager->allObjects.empty());
    EXPECT_FALSE(prop->fullyAssigned());
    Carrier(human, {-1, 9, 9});  // height ignored: 9 from point 1 at (-1, 0, 0), capped at 3 s
    EXPECT_FLOAT_EQ(prop->maxTimes[1], 3.0f);
    EXPECT_TRUE(prop->fullyAssigned());
    EXPECT_EQ(prop->carriers[0].Get(), a);
    // A surplus member is ignored. Both the carrier list and the next-slot index stay at 2, so no
    // per-slot array is indexed past its end.
    prop->AssignToObject(world.AddFreeMember({1, 0, 1}));  // no third slot
    EXPECT_EQ(prop->carriers.size(), 2u);
    EXPECT_EQ(prop->carrierIdx, 2);
}

TEST_F(CarryObjectTest, ACarrierArrivesOnTheFrameItsWalkInTimeIsReached) {
    CrowdEntity* a = Carrier(human, {4, 0.0f, 0});  // 1.5 s: six frames of 0.25
    // The helper's own frame ran before the assignment, so these five count from zero: 1.25 s of
    // the 1.5 s walk. Movement is linear, which puts x at 4 - 3 * 5 / 6 = 1.5.
    world.Frames(5);
    EXPECT_FALSE(prop->CheckedIn[0]);
    EXPECT_TRUE(a->running);
    const Vec3 halfway = a->transform().position();
    EXPECT_NEAR(halfway.x, 4.0f - 3.0f * 5.0f / 6.0f, 1e-4f);
    world.Frame(false);
    EXPECT_TRUE(prop->CheckedIn[0]);
    // Only x and z come from the lock-on point; its height is the prop's 0.5, while the carrier
    // stays at 0.
    EXPECT_LT((a->transform().position() - Vec3{1, 0, 0}).Length(), 1e-5f);
    EXPECT_FALSE(a->running);
    EXPECT_EQ(a->animCtrl->currentState(), "GoToLift");
    EXPECT_EQ(a->visual->localScale(), a->SquashScale(1.0f));
    const Vec3 facing = a->transform().localRotation() * Vec3{0, 0, 1};
    EXPECT_NEAR(facing.x, -1.0f, 1e-5f);  // towards the prop
    EXPECT_FALSE(prop->beingLifted());    // the second carrier is missing
}

TEST_F(CarryObjectTest, APinnedCarrierFacesThePropWhereverThePropTurnsOrMoves) {
    CrowdEntity* a = Carrier(human, {2, 0.0f, 0});  // 0.5 s; the second carrier never comes
    world.Frames(4);                                // pinned, facing the same way frame after frame
    ASSERT_TRUE(prop->CheckedIn[0]);
    struct Move {
        const char* name;
        Vec3 position;
        float yaw;
    };
    // The moves build on each other. The lock-on points are children of the prop, so the carrier's
    // spot swings with the yaw as well as shifting with the position.
    for (const Move& move : {Move{"turned", {0, 0.5f, 0}, 90.0f}, Move{"moved", {3, 0.5f, -2}, 90.0f},
                             Move{"turned back", {3, 0.5f, -2}, 0.0f}}) {
        prop->transform().SetPosition(move.position);
        prop->transform().SetRotation(Quat::Euler({0, move.yaw, 0}));
        world.Frame(false);
        const Vec3 toProp = Normalized(Vec3{move.position.x, 0, move.position.z} -
                                       Vec3{a->transform().position().x, 0, a->transform().position().z});
        const Vec3 facing = a->transform().localRotation() * Vec3{0, 0, 1};
        EXPECT_NEAR(facing.x, toProp.x, 1e-5f) << move.name;
        EXPECT_NEAR(facing.z, toProp.z, 1e-5f) << move.name;
    }
}

TEST_F(CarryObjectTest, TheLiftStartsWhenTheLastCarrierArrives) {
    CrowdEntity* early = Carrier(human, {2, 0.0f, 0});  // 0.5 s
    CrowdEntity* late = Carrier(human, {-4, 0.0f, 0});  // 3 from point 1 at (-1, 0, 0): 1.5 s
    // The early carrier gained a frame while the helper added the late one, so it now has 0.75 s
    // against the 0.5 s it needs, and the late one has 0.5 s. Three more frames bring the late one
    // to 1.25 s, and the next completes its 1.5 s.
    world.Frames(2);
    ASSERT_TRUE(prop->CheckedIn[0]);
    prop->transform().SetPosition({0.5f, 0.5f, 0});  // the prop is nudged: the early one stays pinned
    world.Frames(3);
    EXPECT_FALSE(prop->beingLifted());
    EXPECT_LT((early->transform().position() - Vec3{1.5f, 0, 0}).Length(), 1e-5f);
    EXPECT_EQ(early->visual->localScale(), early->SquashScale(1.0f));
    world.Frame(false);
    EXPECT_TRUE(prop->CheckedIn[1]);
    EXPECT_TRUE(prop->beingLifted());
    EXPECT_EQ(prop->owner.Get(), human);
    EXPECT_TRUE(prop->coll->isTrigger());
    EXPECT_FALSE(prop->rb->isKinematic);
    EXPECT_TRUE(late->carrying && early->carrying);
}

TEST_F(CarryObjectTest, HalfwayThroughTheLiftAndAtItsEnd) {
    CrowdEntity* a = Carrier(human, {1.5f, 0.0f, 0});  // 0.25 s
    CrowdEntity* b = Carrier(human, {-1.5f, 0.0f, 0});
    world.Frame(false);  // b arrives: the lift starts and takes its first step in this frame
    ASSERT_TRUE(prop->beingLifted());
    world.Frame(false);  // half of the 1 s lift
    EXPECT_FLOAT_EQ(prop->transform().position().y, 0.5f + 1.0f);
    EXPECT_EQ(a->visual->localScale(), a->SquashScale(0.5f));
    EXPECT_EQ(b->visual->localScale(), b->SquashScale(0.5f));
    // The leader lists the prop only once the lift is over, two frames later.
    EXPECT_TRUE(human->carriedObjects.empty());
    world.Frames(2);
    EXPECT_FALSE(prop->beingLifted());
    EXPECT_TRUE(prop->beingCarried());
    EXPECT_FLOAT_EQ(prop->transform().position().y, 2.5f);
    EXPECT_EQ(a->visual->localScale(), (Vec3{1, 1, 1}));
    ASSERT_EQ(human->carriedObjects.size(), 1u);
    EXPECT_EQ(human->carriedObjects[0].Get(), prop);
}

TEST_F(CarryObjectTest, ThePickUpSoundIsOnlyForTheHuman) {
    const struct {
        bool human;
        size_t plays;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        CarryObject* p = world.AddProp({c.human ? -20.0f : 20.0f, 0.5f, 0}, 1, 1.0f);
        world.Frame(false);
        CrowdLeader* leader = c.human ? human : rival;
        CrowdEntity* m = world.AddFreeMember(p->lockOnPoints[0]->position());
        leader->AddToCrowd(m, true);
        world.Frame(false);
        p->AssignToObject(m);
        const size_t before = world.PlaysOf("pickup");
        world.Frame(false);  // a walk of 0: arrives at once and lifts
        EXPECT_TRUE(p->beingLifted());
        EXPECT_EQ(p->owner.Get(), leader);
        EXPECT_EQ(world.PlaysOf("pickup") - before, c.plays) << c.human;
    }
}

TEST_F(CarryObjectTest, ToggleMoveReachesTheCarriersOncePerChange) {
    CrowdEntity* a = Carrier(human, {1.0f, 0.0f, 0});
    prop->ToggleMove(true);
    // Taken after the first toggle, so it shows that repeating the same value adds no animation
    // request. No frame has run since the assignment: the toggle also reaches carriers that have
    // not checked in.
    const uint64_t requests = a->animCtrl->requestCount();
    EXPECT_TRUE(a->running);
    prop->ToggleMove(true);
    EXPECT_EQ(a->animCtrl->requestCount(), requests);
    prop->ToggleMove(false);
    EXPECT_FALSE(a->running);
    EXPECT_FALSE(prop->moving);
}

TEST_F(CarryObjectTest, ClaimedByAnotherAsksEveryCarriersLeader) {
    EXPECT_FALSE(prop->ClaimedByAnother(human));
    Carrier(human, {3, 0, 0});
    EXPECT_FALSE(prop->ClaimedByAnother(human));
    EXPECT_TRUE(prop->ClaimedByAnother(rival));
    // One foreign carrier is enough: the human holds slot 0, yet the rival's member in slot 1
    // makes the prop claimed for the human.
    Carrier(rival, {0, 0, 3});
    EXPECT_TRUE(prop->ClaimedByAnother(human));
}

TEST_F(CarryObjectTest, AbandonedCarriersRejoinTheOwnerWithoutCountingAsNew) {
    CrowdEntity* a = Carrier(human, {1.5f, 0.0f, 0});
    CrowdEntity* b = Carrier(human, {-1.5f, 0.0f, 0});
    world.Frames(6);  // arrive, lift, carried
    ASSERT_TRUE(prop->beingCarried());
    EXPECT_EQ(human->crowdCount(), 0);
    // trueCount still includes members who are away carrying, so handing them back must leave it
    // alone, or each carry would inflate it.
    const float owned = human->trueCount;
    prop->AbandonObject();
    EXPECT_TRUE(prop->carriers.empty());
    EXPECT_FALSE(a->carrying || b->carrying);
    EXPECT_EQ(human->toAdd.size(), 2u);
    EXPECT_EQ(human->trueCount, owned);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_FALSE(prop->CheckedIn[k]);
        EXPECT_EQ(prop->timers[k], 0.0f);
        EXPECT_EQ(prop->startPositions[k], Vec3{});
    }
    // The per-slot arrays are cleared in place, but the next-slot index is not rewound.
    EXPECT_EQ(prop->carrierIdx, 2);
    world.Frame(false);
    EXPECT_EQ(human->crowdCount(), 2);
}

TEST(CarryObjectAuthoring, TheObstacleCommandFitsTheBoxOrLogsWhatIsMissing) {
    CrowdTestWorld world;
    const struct {
        bool box;
        bool obstacle;
        const char* line;
    } cases[] = {{true, false, "Crate: BOX COLLIDER FOUND, OBSTACLE MISSING"},
                 {false, true, "Crate: BOX COLLIDER MISSING, OBSTACLE FOUND"},
                 {false, false, "Crate: BOX COLLIDER MISSING, OBSTACLE MISSING"},
                 {true, true, nullptr}};
    for (const auto& c : cases) {
        // Each case names its object Crate, so lines left from an earlier case would upset both
        // the count and the empty-log check.
        world.context.log().Clear();
        GameObject* obj = world.scene().CreateObject("Crate");
        BoxCollider* box = c.box ? obj->AddComponent<BoxCollider>() : nullptr;
        if (box != nullptr) {
            box->center = {0, 0.75f, 0};
            box->size = {2, 1.5f, 3};
        }
        NavMeshObstacle* obstacle = c.obstacle ? obj->AddComponent<NavMeshObstacle>() : nullptr;
        auto* prop = obj->AddComponent<CarryObject>();
        prop->UpdateNavigationObstacle();
        if (c.line != nullptr) {
            EXPECT_EQ(world.context.log().Count(c.line), 1u) << c.line;
        } else {
            EXPECT_TRUE(world.context.log().Lines().empty());
            // Both pointers are set here, because only the row with box and obstacle has a null
            // line.
            EXPECT_EQ(obstacle->center, box->center);
            EXPECT_EQ(obstacle->size, box->size);
        }
    }
}

}  // namespace
}  // namespace lr
