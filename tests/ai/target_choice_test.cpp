// What a computer leader chooses to head for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "carry/test_level.hpp"
#include "support/tween_extensions.hpp"

namespace lr {
namespace {

TEST(PitPriority, FollowsTheShareOfFreeMembers) {
    test::TestLevel level;
    level.Begin();
    level.Manager();
    AILeader* ai = level.ComputerLeader({0, 0, 0}, 0);
    level.End();
    ai->pitPriorityLimits = {0.8f, 0.2f};
    struct Case {
        int free;
        float owned;
        float priority;
    };
    const Case cases[] = {{5, 10, 0.5f}, {10, 10, 0.2f}, {0, 10, 0.8f}, {12, 10, 0.2f}};
    for (const Case& c : cases) {
        ai->myCrowd.assign(static_cast<size_t>(c.free), Ref<CrowdEntity>());
        ai->trueCount = c.owned;
        EXPECT_FLOAT_EQ(ai->pitPriority(), c.priority) << c.free << "/" << c.owned;
    }
    // No members at all: not a number, so no pit test ever passes.
    ai->myCrowd.clear();
    ai->trueCount = 0.0f;
    EXPECT_TRUE(std::isnan(ai->pitPriority()));
}

// A computer leader with free members at the origin, a pit to the north, props and domes per test.
class TargetChoiceTest : public ::testing::Test {
protected:
    void Build(int members) {
        level.Begin();
        level.Ground();
        level.Manager();
        ai = level.ComputerLeader({0, 0, 0}, members);
        other = level.ComputerLeader({-20, 0, -20}, 1);
        pit = level.MakePit({0, 0, 30});
        near = level.Prop({3, 0, 0}, 2, 10.0f);
        mirror = level.Prop({-3, 0, 0}, 2, 10.0f);
        far = level.Prop({0, 0, 6}, 2, 10.0f);
        dome = level.Dome({0, 0, -9}, Upgrade::Guys);
        level.End();
        level.AddPlayer(ai, 1);
        level.AddPlayer(other, 2);
        level.context.RunFrame();  // crowds join, props register, the dome arms
        ai->ignorePit = true;      // the pit test is tested on its own
        // Only the seen candidates decide: nothing left for the random fallback.
        for (CarryObject* p : {near, mirror, far}) {
            LootrunManager::RegisterObject(level.context, p, false);
        }
    }
    void Unseen(CarryObject* p) { p->state = PropState::Carried; }

    test::TestLevel level;
    AILeader* ai = nullptr;
    AILeader* other = nullptr;
    test::Pit pit;
    CarryObject* near = nullptr;
    CarryObject* mirror = nullptr;
    CarryObject* far = nullptr;
    PurchaseZone* dome = nullptr;
};

TEST_F(TargetChoiceTest, NearestPropWinsAndTiesKeepTheFirstListed) {
    Build(3);
    // near (x = 3) and mirror (x = -3) are equally close; near was listed first.
    EXPECT_EQ(ai->FindObjectOfInterest(), &near->gameObject());
    EXPECT_EQ(near->interestedAI.Get(), ai);
    EXPECT_FALSE(mirror->interestedAI);
    Unseen(near);
    EXPECT_EQ(ai->FindObjectOfInterest(), &mirror->gameObject());
    Unseen(mirror);
    EXPECT_EQ(ai->FindObjectOfInterest(), &far->gameObject());
}

TEST_F(TargetChoiceTest, PropCandidateRules) {
    Build(3);
    Unseen(mirror);
    Unseen(far);
    CrowdEntity* stranger = LootrunManager::SpawnEntity(level.context)->GetComponent<CrowdEntity>();
    stranger->leader = other;
    CrowdEntity* mine = LootrunManager::SpawnEntity(level.context)->GetComponent<CrowdEntity>();
    mine->leader = ai;

    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool candidate;
    };
    const Case cases[] = {
        {"free", [] {}, true},
        {"carried", [&] { near->state = PropState::Carried; }, false},
        {"lifting", [&] { setTweenId(level.context.tweens().Value(0, 1, 5.0f), near->liftTween); }, false},
        {"gathered by another leader", [&] { near->carriers = {stranger}; }, false},
        {"gathered by this leader", [&] { near->carriers = {mine}; }, true},
        {"needs 4, has 3 free", [&] { near->carriersRequired = 4; }, false},
        {"needs 3, has 3 free", [&] { near->carriersRequired = 3; }, true},
    };
    for (const Case& c : cases) {
        near->state = PropState::Free;
        near->liftTween.Cancel(level.context.tweens());
        near->carriers.clear();
        near->carriersRequired = 2;
        near->interestedAI = nullptr;
        c.arrange();
        GameObject* choice = ai->FindObjectOfInterest();
        EXPECT_EQ(choice == &near->gameObject(), c.candidate) << c.what;
        EXPECT_EQ(near->interestedAI.Get() == ai, c.candidate) << c.what;
    }
}

TEST_F(TargetChoiceTest, DomeCandidateRules) {
    Build(3);
    for (CarryObject* p : {near, mirror, far}) {
        Unseen(p);
    }
    const float price = dome->MyPrice();
    struct Case {
        float cash;
        bool armed;
        bool chosen;
    };
    const Case cases[] = {{price, true, true}, {price - 1.0f, true, false}, {price * 3, false, false}};
    for (const Case& c : cases) {
        level.SetCash(1, c.cash);
        dome->active = c.armed;
        EXPECT_EQ(ai->FindObjectOfInterest() == &dome->gameObject(), c.chosen) << c.cash << " " << c.armed;
    }
}

TEST_F(TargetChoiceTest, ClosenessAndZoneWeights) {
    Build(3);
    Unseen(mirror);
    Unseen(far);
    // The prop sits exactly at the edge of sight: it scores 0 and is never chosen...
    RaycastHit hit;
    ASSERT_TRUE(
        PhysicsWorld::Of(level.context).Raycast(ai->transform().position(), {0, -1, 0}, kUnlimited, hit));
    ai->sightRadius_AI = Distance(hit.point, near->transform().position());
    EXPECT_EQ(ai->FindObjectOfInterest(), nullptr);
    // ...while a Guys dome at the same distance still scores 0.5 x its weight and wins.
    dome->transform().SetPosition(near->transform().position());
    PhysicsWorld::Of(level.context).Step(level.context.time().fixedStep);
    level.SetCash(1, dome->MyPrice());
    EXPECT_EQ(ai->FindObjectOfInterest(), &dome->gameObject());

    // A Speed dome counts only for a leader slower than the average.
    dome->upgradeType = Upgrade::Speed;
    dome->transform().SetPosition({0, 0, -2});
    PhysicsWorld::Of(level.context).Step(level.context.time().fixedStep);
    level.SetCash(1, dome->MyPrice());
    ai->sightRadius_AI = 12.0f;
    Unseen(near);
    EXPECT_EQ(ai->FindObjectOfInterest(), nullptr);
    ai->moveSpeed = other->moveSpeed - 1.0f;
    EXPECT_EQ(ai->FindObjectOfInterest(), &dome->gameObject());
}

TEST_F(TargetChoiceTest, PitTestAndFallbacks) {
    Build(3);
    ai->pitPriorityLimits = {1.5f, 1.5f};  // every draw passes
    ai->ignorePit = false;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ai->FindObjectOfInterest(), &pit.anchor->gameObject());
    }
    ai->ignorePit = true;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ai->FindObjectOfInterest(), &near->gameObject());
    }

    // Nothing seen: a random registered prop, not marked as the leader's interest.
    for (CarryObject* p : {near, mirror, far}) {
        Unseen(p);
        p->interestedAI = nullptr;
    }
    LootrunManager::RegisterObject(level.context, far, true);
    EXPECT_EQ(ai->FindObjectOfInterest(), &far->gameObject());
    EXPECT_FALSE(far->interestedAI);
    // A pit test with no pits falls back the same way.
    level.manager->pitAnchors.clear();
    ai->ignorePit = false;
    EXPECT_EQ(ai->FindObjectOfInterest(), &far->gameObject());
    LootrunManager::RegisterObject(level.context, far, false);
    EXPECT_EQ(ai->FindObjectOfInterest(), nullptr);
}

}  // namespace
}  // namespace lr
