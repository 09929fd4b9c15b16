/*
 * Hands out and takes back reusable objects by kind, for plain objects and particles alike. Awake
 * builds one queue and one holder for each template. A request then goes through Slot, which
 * gathers a kind's queue, template and holder, and through Take, which reuses a queued instance
 * before it makes a new one; Give puts instances back. The queues live in the context's statics
 * while templates and holders belong to the live pool, so a request needs both.
 */
#include "support/object_pool.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/render_world.hpp"

namespace lr {

namespace {

ObjectPoolStatics& Statics(Context& context) {
    return context.Statics<ObjectPoolStatics>();
}

// A template reference without a prototype still yields a usable holder name, taken from the
// reference itself.
std::string HolderName(const TemplateRef& tmpl) {
    const std::string& name = tmpl.prototype ? tmpl.prototype->name : tmpl.name;
    return name + " Holder";
}

// The queue and holder of a kind, or nullptrs when the kind is outside the pool's lists.
struct KindSlot {
    PoolQueue* queue = nullptr;
    const TemplateRef* tmpl = nullptr;
    Transform* holder = nullptr;
};

KindSlot Slot(std::vector<PoolQueue>& queues, const std::vector<TemplateRef>& templates,
              const std::vector<Ref<Transform>>& holders, int kind) {
    KindSlot slot;
    const auto i = static_cast<size_t>(kind);
    // The two lists have different owners, so each is bounded separately. With 4 queues and 4
    // templates, kind 3 passes and kind 4 gets the empty slot.
    if (kind < 0 || i >= queues.size() || i >= templates.size()) {
        return slot;
    }
    // These pointers reach into the vectors, so a slot must be used at once and not kept across a
    // change to the lists.
    slot.queue = &queues[i];
    slot.tmpl = &templates[i];
    // A missing holder does not void the slot; Take then leaves a new instance where Instantiate
    // put it.
    slot.holder = i < holders.size() ? holders[i].Get() : nullptr;
    return slot;
}

// The oldest queued instance, or a new one under the holder when the queue has none.
GameObject* Take(const KindSlot& slot, Scene& scene) {
    // Slot sets queue and tmpl together, so this check also covers the dereference of tmpl below.
    if (slot.queue == nullptr) {
        return nullptr;
    }
    GameObject* obj = slot.queue->PopOldest();
    if (obj == nullptr) {
        obj = scene.Instantiate(*slot.tmpl);
        if (obj != nullptr && slot.holder != nullptr) {
            obj->transform().SetParent(slot.holder, true);
        }
    }
    if (obj != nullptr) {
        // Give deactivated the queued instances, so a reused one has to be switched on again here.
        obj->SetActive(true);
    }
    return obj;
}

void Give(std::vector<PoolQueue>& queues, int kind, GameObject* obj) {
    const auto i = static_cast<size_t>(kind);
    // The checks come before any change, so an object returned under an unknown kind stays active
    // and unqueued.
    if (obj == nullptr || !obj->IsAlive() || kind < 0 || i >= queues.size()) {
        return;
    }
    obj->SetActive(false);
    queues[i].Push(obj);
}

// Call after the pool's Awake, which rebuilds the queues and so drops room reserved earlier.
void ReserveIn(std::vector<PoolQueue>& queues, int kind, size_t n) {
    const auto i = static_cast<size_t>(kind);
    if (kind >= 0 && i < queues.size()) {
        queues[i].Reserve(n);
    }
}

}  // namespace

void ObjectPool::VisitFields(FieldVisitor& v) {
    Visit(v, "normalObjects", normalObjects);
    Visit(v, "particleObjects", particleObjects);
}

void ObjectPool::Awake() {
    ObjectPoolStatics& statics = Statics(context());
    // A reference to a destroyed pool tests as empty, so the pool of the next scene can take its
    // place.
    if (!statics.instance) {
        statics.instance = this;
    }
    // The queues may still list objects of the previous scene.
    statics.normalQueues.clear();
    statics.particleQueues.clear();
    normalHolders.assign(normalObjects.size(), Ref<Transform>());
    particleHolders.assign(particleObjects.size(), Ref<Transform>());
    Scene& scene = context().scene();
    for (size_t i = 0; i < normalObjects.size(); ++i) {
        // Queues are added in template order, so one kind value indexes all three lists: DomeUI,
        // value 2, uses queue 2, template 2 and holder 2.
        statics.normalQueues.emplace_back();
        normalHolders[i] = &scene.CreateObject(HolderName(normalObjects[i]), &transform())->transform();
    }
    for (size_t i = 0; i < particleObjects.size(); ++i) {
        statics.particleQueues.emplace_back();
        particleHolders[i] = &scene.CreateObject(HolderName(particleObjects[i]), &transform())->transform();
    }
}

void ObjectPool::Reserve(Context& context, NormalObject kind, size_t n) {
    ReserveIn(Statics(context).normalQueues, static_cast<int>(kind), n);
}

void ObjectPool::Reserve(Context& context, ParticleObject kind, size_t n) {
    std::vector<PoolQueue>& queues = Statics(context).particleQueues;
    const auto i = static_cast<size_t>(kind);
    const ObjectPool* pool = instance(context);
    // A negative kind turns into a huge unsigned index and fails the same upper bound checks.
    if (pool == nullptr || i >= queues.size() || i >= pool->particleObjects.size()) {
        return;
    }
    // The queue never shrinks, so the difference below cannot wrap, and repeating a request adds
    // 0. Growing from 8 to 20 slots with 2 effects in the template asks for (20 - 8) * 2 = 24.
    const size_t before = queues[i].capacity();
    queues[i].Reserve(n);
    // Each instance made in play brings its effects into the render world's list: room there too.
    const TemplateRef& tmpl = pool->particleObjects[i];
    const size_t effects =
        tmpl.prototype ? tmpl.prototype->GetComponentsInChildren<ParticleEffect>(true).size() : 0;
    RenderWorld::Of(context).ReserveEffects((queues[i].capacity() - before) * effects);
}

ObjectPool* ObjectPool::instance(Context& context) {
    return Statics(context).instance.Get();
}

GameObject* ObjectPool::GetNormalObject(Context& context, NormalObject kind) {
    ObjectPool* pool = instance(context);
    // The templates and holders are read from the pool below, so the queues alone are not enough
    // to serve a request.
    if (pool == nullptr) {
        return nullptr;
    }
    const KindSlot slot =
        Slot(Statics(context).normalQueues, pool->normalObjects, pool->normalHolders, static_cast<int>(kind));
    return Take(slot, context.scene());
}

void ObjectPool::DisableNormalObject(Context& context, NormalObject kind, GameObject* obj) {
    Give(Statics(context).normalQueues, static_cast<int>(kind), obj);
}

GameObject* ObjectPool::GetParticleObject(Context& context, ParticleObject kind) {
    ObjectPool* pool = instance(context);
    if (pool == nullptr) {
        return nullptr;
    }
    const KindSlot slot = Slot(Statics(context).particleQueues, pool->particleObjects, pool->particleHolders,
                               static_cast<int>(kind));
    GameObject* obj = Take(slot, context.scene());
    if (obj == nullptr) {
        return nullptr;
    }
    // Every use plays from the beginning, whether the instance is new or reused.
    if (auto* effect = obj->GetComponentInChildren<ParticleEffect>(true)) {
        // Take has already activated the object, so the effect may be running by now; Stop ends
        // that run before Play. An instance without an effect is returned as it is.
        if (effect->isPlaying()) {
            effect->Stop();
        }
        effect->Play();
    }
    return obj;
}

void ObjectPool::DisableParticleObject(Context& context, ParticleObject kind, GameObject* obj) {
    Give(Statics(context).particleQueues, static_cast<int>(kind), obj);
}

// The count still includes objects destroyed while queued, because they are dropped only when
// PopOldest reaches them.
size_t ObjectPool::QueuedCount(Context& context, NormalObject kind) {
    const auto& queues = Statics(context).normalQueues;
    const auto i = static_cast<size_t>(kind);
    return i < queues.size() ? queues[i].size() : 0;
}

size_t ObjectPool::QueuedCount(Context& context, ParticleObject kind) {
    const auto& queues = Statics(context).particleQueues;
    const auto i = static_cast<size_t>(kind);
    return i < queues.size() ? queues[i].size() : 0;
}

}  // namespace lr
