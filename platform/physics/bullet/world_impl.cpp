#include "platform/physics/bullet/world_impl.hpp"

namespace lr {

bool PairWanted(const ColliderRecord& a, const ColliderRecord& b, const LayerTable& layers) {
    if (a.collider == nullptr || b.collider == nullptr ||
        &a.collider->gameObject() == &b.collider->gameObject()) {
        return false;
    }
    if (!layers.Collides(a.layer, b.layer)) {
        return false;
    }
    if (a.trigger || b.trigger) {
        return a.hasBody() || b.hasBody();
    }
    return a.dynamic || b.dynamic;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const ColliderRecord* a = RecordOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ColliderRecord* b = RecordOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a != nullptr && b != nullptr && PairWanted(*a, *b, layers_);
}

bool PairDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    const ColliderRecord* a = RecordOf(body0);
    const ColliderRecord* b = RecordOf(body1);
    return a != nullptr && b != nullptr && PairWanted(*a, *b, layers_);
}

PhysicsWorld::Impl::Impl(const LayerTable& layerTable)
    : layers(layerTable),
      dispatcher(&config, layerTable),
      world(&dispatcher, &broadphase, &solver, &config),
      filter(layerTable) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders sleep; the world refreshes their bounds itself when they are moved.
    world.setForceUpdateAllAabbs(false);
    // Crowds move a little every frame: bounds stretched along the motion are refitted less often.
    // Only the broad phase sees them; contacts and queries still test the exact shapes.
    broadphase.setVelocityPrediction(2.0f);
}

PhysicsWorld::Impl::~Impl() {
    for (const int32_t slot : live) {
        RemoveFromWorld(Record(slot));
    }
}

int32_t PhysicsWorld::Impl::NewRecord() {
    int32_t slot = -1;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int32_t>(records.size());
        records.push_back(std::make_unique<ColliderRecord>());
    }
    ColliderRecord& r = Record(slot);
    r = ColliderRecord{};
    r.slot = slot;
    r.generation = nextGeneration++;
    r.order = nextOrder++;
    live.push_back(slot);
    return slot;
}

void PhysicsWorld::Impl::FreeRecord(int32_t slot) {
    ColliderRecord& r = Record(slot);
    RemoveFromWorld(r);
    r.object.reset();
    r.shape.reset();
    r.collider = nullptr;
    r.body = nullptr;
    r.slot = -1;
    std::erase(live, slot);
    freeSlots.push_back(slot);
}

void PhysicsWorld::Impl::AddToWorld(ColliderRecord& r) {
    if (r.inWorld || r.object == nullptr) {
        return;
    }
    if (btRigidBody* rb = r.rigid()) {
        world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Bodies never sleep: a resting body inside a trigger volume still counts as inside it.
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        world.addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        r.object->forceActivationState(ISLAND_SLEEPING);
    }
    r.inWorld = true;
    r.boundsFresh = false;  // adding fits bounds without the contact margin a refit adds
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderRecord& r) {
    if (!r.inWorld) {
        return;
    }
    if (btRigidBody* rb = r.rigid()) {
        world.removeRigidBody(rb);
    } else {
        world.removeCollisionObject(r.object.get());
    }
    r.inWorld = false;
    r.boundsFresh = false;
}

}  // namespace lr
