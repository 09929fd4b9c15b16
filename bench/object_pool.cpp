// Recycling pooled objects, as a crowd's ring rebuild does it: hand every marker back, take as many
// again. Once the pool holds enough, a cycle is queue removals, activations and appends only.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/object_pool.hpp"

// Counts heap allocations, so the benchmark can show that a warm cycle makes none. Sanitizer
// builds keep their own allocator (they check every new against its delete), and count nothing.
#include "allocation_counter.hpp"

namespace lr {
namespace {

ObjectPool* BuildPool(Context& context) {
    Scene& scene = context.scene();
    scene.BeginLoad();
    scene.templates()["CirclePoint"] = scene.CreatePrototype("CirclePoint");
    auto* pool = scene.CreateObject("Object Pool")->AddComponent<ObjectPool>();
    pool->normalObjects = {TemplateRef{}, TemplateRef{}, TemplateRef{}, scene.FindTemplate("CirclePoint")};
    scene.EndLoad();
    return pool;
}

void BM_RingRebuildCycle(benchmark::State& state) {
    Context context;
    BuildPool(context);
    const auto markers = static_cast<size_t>(state.range(0));
    std::vector<GameObject*> out(markers, nullptr);
    for (GameObject*& m : out) {
        m = ObjectPool::GetNormalObject(context, NormalObject::CirclePoint);
    }
    const size_t objectsWarm = context.scene().ObjectCount();
    // One cycle grows the queue's ring to its working size; from then on nothing is allocated.
    for (GameObject* m : out) {
        ObjectPool::DisableNormalObject(context, NormalObject::CirclePoint, m);
    }
    for (GameObject*& m : out) {
        m = ObjectPool::GetNormalObject(context, NormalObject::CirclePoint);
    }
    const long allocationsWarm = g_allocations.load();
    for (auto _ : state) {
        for (GameObject* m : out) {
            ObjectPool::DisableNormalObject(context, NormalObject::CirclePoint, m);
        }
        for (GameObject*& m : out) {
            m = ObjectPool::GetNormalObject(context, NormalObject::CirclePoint);
        }
        benchmark::DoNotOptimize(out.data());
    }
    const long allocated = g_allocations.load() - allocationsWarm;
    if (context.scene().ObjectCount() != objectsWarm) {
        state.SkipWithError("a warm cycle created objects");
    }
#if !defined(__SANITIZE_ADDRESS__)
    state.counters["allocations"] = static_cast<double>(allocated);
    if (allocated != 0) {
        state.SkipWithError("a warm cycle allocated memory");
    }
#endif
    (void)allocated;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(markers));
}
BENCHMARK(BM_RingRebuildCycle)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace lr
