// One leader with a crowd of 1,000: laying out its ring formation again (as every crowd change
// does) and one frame of steering its free members onto their ring points. Counters show that a
// warmed layout creates no scene object and that neither path allocates.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/renderer.hpp"
#include "support/object_pool.hpp"

#include "allocation_counter.hpp"

namespace lr {
namespace {

constexpr int kMembers = 1000;

// A pool with ring markers and one leader whose crowd of kMembers members has joined.
struct CrowdScene {
    Context context;
    CrowdLeader* leader = nullptr;

    explicit CrowdScene(bool bodies = true) {
        Scene& scene = context.scene();
        Input::Of(context);
        scene.BeginLoad();
        auto* pool = scene.CreateObject("Object Pool")->AddComponent<ObjectPool>();
        pool->normalObjects = {TemplateRef{}, TemplateRef{}, TemplateRef{},
                               TemplateRef{"CirclePoint", scene.CreatePrototype("CirclePoint")}};
        GameObject* obj = scene.CreateObject("Leader");
        leader = obj->AddComponent<CrowdLeader>();
        leader->joystick = obj->AddComponent<FloatingJoystick>();
        leader->maxCrowdSize = 300;
        leader->startingCount = 0;
        leader->moveSpeed = 5.0f;
        leader->minDistance = 0.0f;  // every member steers every frame: the heaviest case
        leader->entityPerRingLimits = {6.0f, 40.0f};
        leader->ringScaleUpLimits = {0.8f, 1.6f};
        leader->crowdSpacingVariance = {0.0f, 0.3f};
        scene.EndLoad();
        for (int i = 0; i < kMembers; ++i) {
            GameObject* m = scene.CreateObject("Member");
            m->transform().SetPosition(
                {static_cast<float>(i % 40) - 20.0f, 0.0f, static_cast<float>(i / 40) - 12.0f});
            GameObject* body = scene.CreateObject("Body", &m->transform());
            if (bodies) {
                auto* rb = m->AddComponent<RigidBody>();
                rb->isKinematic = true;
                rb->useGravity = false;
                m->AddComponent<SphereCollider>()->radius = 0.25f;
            }
            auto* entity = m->AddComponent<CrowdEntity>();
            entity->visual = &body->transform();
            entity->render = body->AddComponent<Renderer>();
            entity->animCtrl = body->AddComponent<AnimationController>();
            leader->AddToCrowd(entity, true);
        }
        leader->UpdateCrowd();
        context.time().deltaTime = context.time().fixedStep;
    }
};

void BM_RingLayout1000(benchmark::State& state) {
    CrowdScene s;
    for (int warm = 0; warm < 2; ++warm) {  // the pool and its queue now hold enough markers
        s.leader->entityPoints = s.leader->GetCirclePoints();
    }
    const size_t objects = s.context.scene().ObjectCount();
    const long allocations = g_allocations.load();
    for (auto _ : state) {
        s.leader->entityPoints = s.leader->GetCirclePoints();
        benchmark::DoNotOptimize(s.leader->entityPoints.data());
    }
    state.counters["objectsCreated"] = static_cast<double>(s.context.scene().ObjectCount() - objects);
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocations);
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_RingLayout1000)->Unit(benchmark::kMillisecond);

// Arg 1: members with kinematic bodies and colliders, as in play (each move also updates the
// physics broadphase); arg 0: members without, the steering on its own.
void BM_FollowerSteering1000(benchmark::State& state) {
    CrowdScene s(state.range(0) != 0);
    Input::Of(s.context).SetPointer(true, false, {0, 0});
    s.leader->Movement();  // warm: every member has started running once
    const long allocations = g_allocations.load();
    for (auto _ : state) {
        s.leader->Movement();
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocations);
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_FollowerSteering1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr
