// A child's world position is kept between reads of an unmoved chain: whatever changes on the
// chain (the child itself, a parent, a grandparent, a re-parenting), the next read gives what
// walking the chain afresh gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

// Grand, parent and child form a three-level chain, while other is a separate root for the parent
// to be moved under. The offsets, the turned grandparent and the uneven parent scale all affect
// the child's position, so a level left out of the walk shows up in the result.
struct Chain {
    Context context;
    Transform* grand = nullptr;
    Transform* parent = nullptr;
    Transform* child = nullptr;
    Transform* other = nullptr;
    Chain() {
        Scene& scene = context.scene();
        grand = &scene.CreateObject("Grand")->transform();
        parent = &scene.CreateObject("Parent", grand)->transform();
        child = &scene.CreateObject("Child", parent)->transform();
        other = &scene.CreateObject("Other")->transform();
        grand->SetLocalPosition({1, 2, 3});
        grand->SetLocalRotation(Quat::Euler({0, 30, 0}));
        parent->SetLocalPosition({0, 1, 4});
        parent->SetLocalScale({2, 1, 2});
        child->SetLocalPosition({1, 0, 1});
        other->SetLocalPosition({-5, 0, 7});
        other->SetLocalRotation(Quat::Euler({0, -90, 0}));
    }
    // The chain walked afresh, without any kept answer.
    Vec3 Walked() const {
        // The parent's TransformPoint does the walking. With the parent at (0, 1, 4) and scaled by
        // (2, 1, 2), the child's (1, 0, 1) becomes (2, 1, 6) before the grandparent's turn and
        // move apply. For a child without a parent, the local position already is the world
        // position.
        return child->parent() != nullptr ? child->parent()->TransformPoint(child->localPosition())
                                          : child->localPosition();
    }
};

TEST(TransformPose, AChildsPositionFollowsEveryChangeUpItsChain) {
    struct Change {
        std::string name;
        std::function<void(Chain&)> apply;
    };
    const std::vector<Change> changes = {
        {"child moved",
         [](Chain& c) {
             c.child->SetLocalPosition({2, 0, -1});
         }},
        {"parent moved",
         [](Chain& c) {
             c.parent->SetLocalPosition({3, 0, 0});
         }},
        {"parent scaled",
         [](Chain& c) {
             c.parent->SetLocalScale({1, 3, 1});
         }},
        {"grandparent turned",
         [](Chain& c) {
             c.grand->SetLocalRotation(Quat::Euler({0, 75, 0}));
         }},
        {"grandparent moved",
         [](Chain& c) {
             c.grand->SetPosition({-2, 0, 9});
         }},
        {"parent re-parented", [](Chain& c) { c.parent->SetParent(c.other, false); }},
        {"parent made a root", [](Chain& c) { c.parent->SetParent(nullptr, false); }},
    };
    for (const Change& change : changes) {
        // Each change gets its own chain, so it always acts on the starting pose and on a position
        // that has just been read.
        Chain chain;
        const Vec3 before = chain.child->position();  // kept from here on
        EXPECT_EQ(before, chain.Walked()) << change.name;
        EXPECT_EQ(chain.child->position(), before) << change.name;
        change.apply(chain);
        EXPECT_EQ(chain.child->position(), chain.Walked()) << change.name;
        // Without this check, a change that leaves the child where it was would pass even if a
        // stale position were returned. Scaling the parent to (1, 3, 1), for instance, moves the
        // child through x and z only, since its local y is 0.
        EXPECT_NE(chain.child->position(), before) << change.name;
    }
}

}  // namespace
}  // namespace lr
