// A crowded frame of physics: 2,000 kinematic crowd members moved by move-position, the leaders'
// 8 downward rays and 8 sphere overlaps, and one physics step with trigger bookkeeping.
#include <benchmark/benchmark.h>

#include "allocation_counter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace lr {
namespace {

// Builds one crowd scene and times whole frames of it. The constructor places the ground, trigger
// zones, props and members and takes a first step; Frame then issues the members' moves, runs the
// leaders' queries and ends with the step. The benchmark runs untimed frames first and reads the
// allocation count on both sides of the timed loop, so setup and early buffer growth stay out of
// the figures.
constexpr int kMembers = 2000;
constexpr int kLeaders = 8;

struct CrowdFrame {
    Context context;
    // Bound from context, so context must stay declared above it: members are initialised in
    // declaration order.
    PhysicsWorld& world = PhysicsWorld::Of(context);
    std::vector<RigidBody*> members;
    std::vector<Vec3> leaders;
    std::vector<Collider*> found;
    uint64_t frame = 0;

    CrowdFrame() {
        GameObject* ground = context.scene().CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        // One metre thick and centred at y -0.5, so its top face lies at y 0, the height members
        // and leaders are placed at.
        ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
        // Pits, domes and props: static trigger volumes and kinematic solid boxes.
        for (int i = 0; i < 16; ++i) {
            GameObject* zone = context.scene().CreateObject("Zone");
            zone->transform().SetPosition({-60.0f + 8.0f * static_cast<float>(i), 1, 30});
            auto* box = zone->AddComponent<BoxCollider>();
            box->size = {4, 2, 4};
            box->SetTrigger(true);
        }
        for (int i = 0; i < 100; ++i) {
            GameObject* prop = context.scene().CreateObject("Prop");
            prop->transform().SetPosition({-50.0f + static_cast<float>(i % 10) * 10.0f, 0.5f,
                                           -50.0f + static_cast<float>(i / 10) * 10.0f});
            prop->AddComponent<RigidBody>()->isKinematic = true;
            prop->AddComponent<BoxCollider>();
        }
        for (int i = 0; i < kMembers; ++i) {
            GameObject* m = context.scene().CreateObject("Member");
            // Fifty to a row: member 1234 is column 34 of row 24, at x -80 + 34 * 3.2 = 28.8 and z
            // -80 + 24 * 4 = 16.
            const float x = -80.0f + static_cast<float>(i % 50) * 3.2f;
            const float z = -80.0f + static_cast<float>(i / 50) * 4.0f;
            m->transform().SetPosition({x, 0, z});
            auto* rb = m->AddComponent<RigidBody>();
            rb->isKinematic = true;
            auto* capsule = m->AddComponent<CapsuleCollider>();
            capsule->radius = 0.3f;
            capsule->height = 1.2f;
            capsule->center = {0, 0.6f, 0};
            members.push_back(rb);
        }
        for (int i = 0; i < kLeaders; ++i) {
            leaders.push_back({-70.0f + 20.0f * static_cast<float>(i), 0, 0});
        }
        found.reserve(256);
        world.Step(1.0f / 60.0f);
    }

    void Frame() {
        const float dt = 1.0f / 60.0f;
        // Time comes from the frame count rather than a clock, so each run asks for the same
        // phases.
        const float t = static_cast<float>(frame++) * dt;
        // Members circle on the spot, as they shuffle around their ring points.
        for (size_t i = 0; i < members.size(); ++i) {
            RigidBody* rb = members[i];
            const float phase = t * 2.0f + static_cast<float>(i);
            const Vec3 p = rb->transform().position();
            // The offset is added to the current position, so 0.05 is the length of one move, not
            // the circle's radius: the phase turns 1/30 radian a frame, and moves applied in full
            // trace a radius of about 0.05 * 30 = 1.5.
            rb->MovePosition({p.x + std::cos(phase) * 0.05f, p.y, p.z + std::sin(phase) * 0.05f});
        }
        for (const Vec3& leader : leaders) {
            RaycastHit hit;
            if (world.Raycast(leader, {0, -1, 0}, kUnlimited, world.DefaultRaycastLayers(), hit)) {
                // Centred on the ray's hit, so a ray that misses costs no overlap.
                world.OverlapSphere(hit.point, 4.0f, LayerBits::All(), found);
                benchmark::DoNotOptimize(found.data());
            }
        }
        world.Step(dt);
    }
};

void BM_CrowdPhysicsFrame(benchmark::State& state) {
    CrowdFrame scene;
    for (int i = 0; i < 30; ++i) {
        scene.Frame();  // warm: pair caches, pools and query buffers reach their working size
    }
    const long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        scene.Frame();
    }
    // Taken before the counters are set, since adding one can itself allocate.
    const long asked = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["colliders"] = static_cast<double>(scene.world.colliderCount());
    // Heap blocks a warm frame asks for (0 once the world's lists have their room).
    state.counters["allocs_per_frame"] =
        static_cast<double>(asked) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_CrowdPhysicsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr
