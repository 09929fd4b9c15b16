#pragma once
// The scene's pool of reusable objects: plain objects (markers, labels) and particle effects. Each
// kind has a template, a holder object named "{0} Holder" under which new instances go, and a
// first-in first-out queue of inactive instances. The queues are class-wide and outlive a scene
// load, so each new pool empties them before anything asks it for objects.
//
// All operations are class-wide and go to the live pool of the context they are given. Without one (or for a
// kind that has no template) a request returns nullptr; an object handed back is only queued, never checked
// against its kind. Queued objects destroyed meanwhile (with a parent, say) are never handed out.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/transform.hpp"
#include "support/pool_kinds.hpp"
#include "support/pool_queue.hpp"

namespace lr {

class ObjectPool final : public Component {
    LR_COMPONENT(ObjectPool)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void Awake() override;

    // An active instance of kind; the caller positions, re-parents and uses it.
    static GameObject* GetNormalObject(Context& context, NormalObject kind);
    // Deactivates obj and queues it under kind; it keeps its parent.
    static void DisableNormalObject(Context& context, NormalObject kind, GameObject* obj);
    // An active instance whose particle effect has just been started from its beginning.
    static GameObject* GetParticleObject(Context& context, ParticleObject kind);
    // Deactivates obj and queues it under kind (PoolableParticle calls this).
    static void DisableParticleObject(Context& context, ParticleObject kind, GameObject* obj);

    // Room in a kind's queue for n instances queued at once, so handing them back never grows it
    // in play (for the kinds whose instances the level bounds: the figures, the props).
    static void Reserve(Context& context, NormalObject kind, size_t n);
    static void Reserve(Context& context, ParticleObject kind, size_t n);

    // The live pool, or nullptr.
    static ObjectPool* instance(Context& context);
    // Inactive instances waiting in a kind's queue.
    static size_t QueuedCount(Context& context, NormalObject kind);
    static size_t QueuedCount(Context& context, ParticleObject kind);

    std::vector<TemplateRef> normalObjects;    // entry i: template of normal kind i
    std::vector<TemplateRef> particleObjects;  // entry i: template of particle kind i
    std::vector<Ref<Transform>> normalHolders;
    std::vector<Ref<Transform>> particleHolders;
};

// The pool's class-wide state: the live pool and the queues of both families.
struct ObjectPoolStatics {
    Ref<ObjectPool> instance;
    std::vector<PoolQueue> normalQueues;
    std::vector<PoolQueue> particleQueues;
};

}  // namespace lr
