// The target search's grid of free members and props: whatever a sphere overlap over everything
// finds of them, the grid hands over as candidates (a large prop whose object stands outside the
// sphere included), never a leader's own members nor a lifted prop, and it follows members and
// props made or destroyed in the middle of a frame, members and props moved between frames, and
// members whose leader is gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "crowd/crowd_test_world.hpp"
#include "crowd/target_search.hpp"
#include "platform/physics/physics_world.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;
using test::WorldOptions;

bool Holds(const std::vector<Collider*>& list, const Collider* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// Of what the overlap over everything finds, what the search cares about: free members and props
// not lifted yet.
std::vector<Collider*> Searched(const std::vector<Collider*>& found) {
    std::vector<Collider*> out;
    for (Collider* c : found) {
        const CrowdEntity* e = c->gameObject().GetComponent<CrowdEntity>();
        const Carryable* prop = c->gameObject().GetComponent<Carryable>();
        if ((e != nullptr && !e->leader && !e->payWall) || (prop != nullptr && !prop->liftedForGood())) {
            out.push_back(c);
        }
    }
    return out;
}

TEST(TargetSearch, CandidatesHoldEveryFreeMemberAndPropTheOverlapFindsButNoLedMember) {
    CrowdTestWorld world(WorldOptions{.memberPhysics = true, .ground = true});
    CrowdLeader* leader = world.AddLeader({0, 0.5f, 0}, 6, true);
    for (int i = 0; i < 12; ++i) {
        world.AddFreeMember(
            {static_cast<float>(i % 4) * 2.5f - 4.0f, 0, static_cast<float>(i / 4) * 3.0f + 2.0f});
    }
    world.AddProp({-3, 0.5f, -2}, 1);
    CarryObject* wide = world.AddProp({6, 0.5f, -4}, 2);
    wide->transform().SetLocalScale({6, 1, 6});  // reaches 3 m round its centre
    world.Frame(false);                          // the starting crowd joins
    ASSERT_EQ(leader->myCrowd.size(), 6u);

    PhysicsWorld& physics = PhysicsWorld::Of(world.context);
    TargetSearch& search = TargetSearch::Of(world.context);
    std::vector<Collider*> found;
    std::vector<Collider*> candidates;
    int met = 0;
    for (float x = -8.0f; x <= 8.0f; x += 0.9f) {
        for (float z = -8.0f; z <= 10.0f; z += 0.9f) {
            for (const float radius : {0.5f, 2.0f, 5.0f}) {
                const Vec3 centre{x, 0.0f, z};
                physics.OverlapSphere(centre, radius, LayerBits::All(), found);
                search.Candidates(centre, radius, candidates);
                for (Collider* c : Searched(found)) {
                    ASSERT_TRUE(Holds(candidates, c)) << c->gameObject().name << " at " << x << ", " << z;
                    ++met;
                }
            }
        }
    }
    EXPECT_GT(met, 0);
    // The wide prop is met from beyond its object's reach in a plain radius check.
    search.Candidates({6, 0, -0.5f}, 0.5f, candidates);
    EXPECT_TRUE(Holds(candidates, wide->gameObject().GetComponent<Collider>()));
    search.Candidates({0, 0, 0}, 30.0f, candidates);
    for (const auto& member : leader->myCrowd) {
        EXPECT_FALSE(Holds(candidates, member->gameObject().GetComponent<Collider>()));
    }
}

TEST(TargetSearch, MembersAndPropsMadeOrDestroyedMidFrameAreFollowed) {
    CrowdTestWorld world(WorldOptions{.memberPhysics = true, .ground = true});
    world.Frame(false);
    TargetSearch& search = TargetSearch::Of(world.context);
    std::vector<Collider*> candidates;
    search.Candidates({0, 0, 0}, 5.0f, candidates);  // files this frame's grid
    EXPECT_TRUE(candidates.empty());

    CrowdEntity* member = world.AddFreeMember({1, 0, 1});
    CarryObject* prop = world.AddProp({-1, 0.5f, 0}, 1);
    search.Candidates({0, 0, 0}, 5.0f, candidates);
    EXPECT_TRUE(Holds(candidates, member->gameObject().GetComponent<Collider>()));
    EXPECT_TRUE(Holds(candidates, prop->gameObject().GetComponent<Collider>()));

    const Collider* gone = prop->gameObject().GetComponent<Collider>();
    world.context.scene().Destroy(&prop->gameObject());
    world.Frame(false);
    search.Candidates({0, 0, 0}, 5.0f, candidates);
    EXPECT_FALSE(Holds(candidates, gone));
    EXPECT_EQ(candidates.size(), 1u);  // the member alone
}

// A grid kept from an unchanged filing must not outlive a move: whoever moves between frames,
// alone or with others standing still, is met at its new place.
TEST(TargetSearch, MembersAndPropsMovedBetweenFramesAreMetWhereTheyStandNow) {
    CrowdTestWorld world(WorldOptions{.memberPhysics = true, .ground = true});
    CrowdEntity* member = world.AddFreeMember({1, 0, 1});
    CarryObject* prop = world.AddProp({-1, 0.5f, 0}, 1);
    world.AddFreeMember({-6, 0, -6});  // stands still throughout
    const Collider* memberCollider = member->gameObject().GetComponent<Collider>();
    const Collider* propCollider = prop->gameObject().GetComponent<Collider>();
    TargetSearch& search = TargetSearch::Of(world.context);
    std::vector<Collider*> candidates;
    struct Move {
        Transform* who;
        const Collider* collider;
        Vec3 to;
    };
    const Move moves[] = {
        {&member->transform(), memberCollider, {14, 0, 9}},     // far, to cells never filed before
        {&member->transform(), memberCollider, {14, 0, 9.5f}},  // a little, within its cell
        {&prop->transform(), propCollider, {-12, 0.5f, 7}},
        {&member->transform(), memberCollider, {1, 0, 1}},  // back where it was filed first
    };
    for (const Move& move : moves) {
        world.Frame(false);
        search.Candidates({0, 0, 0}, 40.0f, candidates);  // files this frame's grid
        move.who->SetPosition(move.to);
        world.Frame(false);
        search.Candidates({move.to.x, 0, move.to.z}, 0.5f, candidates);
        EXPECT_TRUE(Holds(candidates, move.collider)) << move.to.x << ", " << move.to.z;
    }
}

TEST(TargetSearch, LedMembersAreCandidatesAgainOnceTheirLeaderIsGoneAndLiftedPropsNever) {
    CrowdTestWorld world(WorldOptions{.memberPhysics = true, .ground = true});
    CrowdLeader* leader = world.AddLeader({0, 0.5f, 0}, 4, true);
    CarryObject* prop = world.AddProp({3, 0.5f, 0}, 1);
    world.Frame(false);  // the starting crowd joins
    ASSERT_EQ(leader->myCrowd.size(), 4u);
    std::vector<const Collider*> led;
    for (const auto& member : leader->myCrowd) {
        led.push_back(member->gameObject().GetComponent<Collider>());
    }
    TargetSearch& search = TargetSearch::Of(world.context);
    std::vector<Collider*> candidates;
    search.Candidates({0, 0, 0}, 10.0f, candidates);  // the filing sets the led members aside
    EXPECT_EQ(candidates.size(), 1u);                 // the prop alone

    prop->state = PropState::Carried;
    world.context.scene().Destroy(&leader->gameObject());
    world.Frame(false);
    search.Candidates({0, 0, 0}, 10.0f, candidates);
    EXPECT_EQ(candidates.size(), led.size());
    for (const Collider* c : led) {
        EXPECT_TRUE(Holds(candidates, c));
    }
}

}  // namespace
}  // namespace lr
