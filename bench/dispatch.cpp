// Carry-target search and carrier dispatch for 8 leaders among 500 props on one ground, as every
// leader runs them each frame: a downward ray, a sphere overlap, the candidate choice, the claims
// in passing, and the dispatch of the nearest followers to the chosen prop. Last, the carriers of
// props on the move, pinned to their points.
#include <benchmark/benchmark.h>

#include <vector>

#include "carry/carry_object.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace lr {
namespace {

constexpr int kLeaders = 8;
constexpr int kProps = 500;
constexpr int kMembersEach = 12;

struct DispatchScene {
    Context context;
    std::vector<CrowdLeader*> leaders;

    DispatchScene() {
        Scene& scene = context.scene();
        scene.BeginLoad();
        auto* manager = scene.CreateObject("Manager")->AddComponent<LootrunManager>();
        manager->maxAssignTime = 1.0f;
        manager->maxDistance = 4.0f;
        GameObject* ground = scene.CreateObject("Ground");
        ground->isStatic = true;
        ground->transform().SetPosition({50.0f, -0.5f, 50.0f});
        ground->AddComponent<BoxCollider>()->size = {120.0f, 1.0f, 120.0f};
        // Props on a 25 x 20 grid over a 100 x 100 city.
        for (int i = 0; i < kProps; ++i) {
            GameObject* obj = scene.CreateObject("Prop");
            obj->transform().SetPosition(
                {2.0f + 4.0f * static_cast<float>(i % 25), 0.5f, 2.5f + 5.0f * static_cast<float>(i / 25)});
            auto* rb = obj->AddComponent<RigidBody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            obj->AddComponent<BoxCollider>();
            auto* prop = obj->AddComponent<CarryObject>();
            prop->carriersRequired = 1 + i % 4;
            prop->value = 10.0f;
        }
        scene.EndLoad();
        for (int l = 0; l < kLeaders; ++l) {
            GameObject* obj = scene.CreateObject("Leader");
            const Vec3 at{10.0f + 11.0f * static_cast<float>(l), 0.5f, 9.0f + 10.0f * static_cast<float>(l)};
            obj->transform().SetPosition(at);
            auto* leader = obj->AddComponent<CrowdLeader>();
            leader->playerID = l;
            leader->maxCrowdSize = 30;
            leader->minDetectRadius = 3.0f;
            leader->maxDetectRadius = 9.0f;
            leader->started = true;
            for (int m = 0; m < kMembersEach; ++m) {
                GameObject* member = scene.CreateObject("Member");
                member->transform().SetPosition(
                    at + Vec3{0.3f * static_cast<float>(m % 4), -0.5f, 0.3f * static_cast<float>(m / 4)});
                auto* body = member->AddComponent<RigidBody>();
                body->isKinematic = true;
                body->useGravity = false;
                member->AddComponent<SphereCollider>()->radius = 0.25f;
                leader->AddToCrowd(member->AddComponent<CrowdEntity>(), true);
            }
            leader->UpdateCrowd();
            leaders.push_back(leader);
        }
        context.RunFrame();  // props register, the physics world settles
    }
};

void BM_SearchAndDispatch8Leaders(benchmark::State& state) {
    DispatchScene s;
    int dispatched = 0;
    for (auto _ : state) {
        for (CrowdLeader* leader : s.leaders) {
            leader->carryTarget = leader->FindTargetObject();
            if (leader->carryTarget && leader->canAssign()) {
                leader->AssignCarriersInstant();
            }
        }
        state.PauseTiming();
        // Undo the frame's dispatches so every iteration does the same work.
        for (CrowdLeader* leader : s.leaders) {
            if (auto* target = dynamic_cast<CarryObject*>(leader->carryTarget.Get());
                target != nullptr && !leader->toRemove.empty()) {
                ++dispatched;
                target->carriers.clear();
                target->carrierIdx = 0;
                leader->toRemove.clear();
            }
        }
        state.ResumeTiming();
    }
    state.counters["dispatchesPerFrame"] =
        benchmark::Counter(static_cast<double>(dispatched) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SearchAndDispatch8Leaders)->Unit(benchmark::kMicrosecond);

// The search alone (one ray, one overlap and the choice per leader), without the undo above.
void BM_Search8Leaders(benchmark::State& state) {
    DispatchScene s;
    for (auto _ : state) {
        for (CrowdLeader* leader : s.leaders) {
            leader->carryTarget = leader->FindTargetObject();
        }
    }
}
BENCHMARK(BM_Search8Leaders)->Unit(benchmark::kMicrosecond);

// Props carried along: 64 props of 8 carriers each, every carrier checked in at its lock-on point.
// Each frame every prop moves and turns a little, and its carriers are placed on their points and
// turned to face it again (the pinned carriers' per-frame work).
void BM_PinnedCarriers64x8(benchmark::State& state) {
    constexpr int kCarried = 64;
    constexpr int kCarriers = 8;
    Context context;
    Scene& scene = context.scene();
    scene.BeginLoad();
    std::vector<CarryObject*> props;
    for (int i = 0; i < kCarried; ++i) {
        GameObject* obj = scene.CreateObject("Prop");
        obj->transform().SetPosition(
            {6.0f * static_cast<float>(i % 8), 0.5f, 6.0f * static_cast<float>(i / 8)});
        auto* prop = obj->AddComponent<CarryObject>();
        prop->carriersRequired = kCarriers;
        prop->gatherRadius = 1.5f;
        props.push_back(prop);
    }
    scene.EndLoad();
    for (CarryObject* prop : props) {
        for (int k = 0; k < kCarriers; ++k) {
            GameObject* member = scene.CreateObject("Member");
            member->transform().SetPosition(prop->transform().position());
            auto* body = member->AddComponent<RigidBody>();
            body->isKinematic = true;
            body->useGravity = false;
            member->AddComponent<SphereCollider>()->radius = 0.25f;
            prop->AssignToObject(member->AddComponent<CrowdEntity>());
            prop->CheckedIn[static_cast<size_t>(k)] = true;
        }
    }
    context.RunFrame();
    float turn = 0.0f;
    for (auto _ : state) {
        turn += 1.0f;
        for (CarryObject* prop : props) {
            Transform& t = prop->transform();
            t.SetPosition(t.position() + Vec3{0.01f, 0.0f, 0.005f});
            t.SetLocalRotation(Quat::AxisAngle({0.0f, 1.0f, 0.0f}, turn));
            prop->MoveCarriers();
        }
    }
    state.SetItemsProcessed(state.iterations() * kCarried * kCarriers);
}
BENCHMARK(BM_PinnedCarriers64x8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr
