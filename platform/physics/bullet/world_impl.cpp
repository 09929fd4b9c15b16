#include "platform/physics/bullet/world_impl.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/bullet/touch_algorithm.hpp"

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

btCollisionAlgorithm* PairDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                    const btCollisionObjectWrapper* body1,
                                                    btPersistentManifold* sharedManifold,
                                                    ebtDispatcherQueryType queryType) {
    const ColliderRecord* a = RecordOf(body0->getCollisionObject());
    const ColliderRecord* b = RecordOf(body1->getCollisionObject());
    if (queryType == BT_CONTACT_POINT_ALGORITHMS && a != nullptr && b != nullptr &&
        (a->trigger || b->trigger)) {
        btCollisionAlgorithmConstructionInfo info;
        info.m_dispatcher1 = this;
        return new (allocateCollisionAlgorithm(sizeof(TouchAlgorithm))) TouchAlgorithm(info, triggers_);
    }
    return btCollisionDispatcher::findAlgorithm(body0, body1, sharedManifold, queryType);
}

PhysicsWorld::Impl::Impl(const LayerTable& layerTable)
    : layers(layerTable),
      dispatcher(&config, layerTable, triggers),
      world(&dispatcher, &broadphase, &solver, &config),
      quietWorld(&dispatcher, &quietBroadphase, &config),
      filter(layerTable) {
    // Nothing in the quiet world ever pairs, so its broad phase never looks for pairs.
    quietBroadphase.m_deferedcollide = true;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders sleep; the world refreshes their bounds itself when they are moved.
    world.setForceUpdateAllAabbs(false);
    // Crowds move a little every frame: bounds stretched along the motion are refitted less often.
    // Only the broad phase sees them; contacts and queries still test the exact shapes.
    broadphase.setVelocityPrediction(2.0f);
    // The quiet world's bounds only steer queries, never pairs: stretched further, a walking member
    // is refitted into its tree about half as often.
    quietBroadphase.setVelocityPrediction(4.0f);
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
        slot = records.Grow();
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
    r.rigidObject = nullptr;
    r.shape.reset();
    r.collider = nullptr;
    r.body = nullptr;
    r.owner = nullptr;
    r.transform = nullptr;
    r.slot = -1;
    std::erase(live, slot);
    freeSlots.push_back(slot);
}

bool PhysicsWorld::Impl::QuietWorldMayHold(LayerBits mask) const {
    // A record moved to another layer since the records were last sorted may still be there.
    return (mask.mask & quietLayers) != 0 || GameObject::LayerChanges() != layerChangesSeen;
}

uint32_t PhysicsWorld::Impl::QuietLayersNow() const {
    uint32_t used = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        used |= recordsOnLayer[static_cast<size_t>(layer)] > 0 ? 1u << layer : 0u;
    }
    uint32_t quietSet = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        quietSet |= (matrix[static_cast<size_t>(layer)] & used) == 0 ? 1u << layer : 0u;
    }
    return quietSet;
}

void PhysicsWorld::Impl::Resort() {
    quietLayers = QuietLayersNow();
    resortPending = false;
    resorting = true;
    for (const int32_t slot : live) {
        ColliderRecord& r = Record(slot);
        if (r.inWorld && r.quiet != BelongsInQuietWorld(r)) {
            RemoveFromWorld(r);
            AddToWorld(r);
        }
    }
    resorting = false;
}

void PhysicsWorld::Impl::AddToWorld(ColliderRecord& r) {
    if (r.inWorld || r.object == nullptr) {
        return;
    }
    if (r.layer >= 0 && r.layer < kLayerCount && ++recordsOnLayer[static_cast<size_t>(r.layer)] == 1 &&
        !resorting) {
        // The first collider on a layer: colliders on layers it collides with can pair now. The
        // next step moves them before it looks for pairs; until then the quiet layers stay as
        // they were, so queries keep looking where those colliders still are.
        const uint32_t now = QuietLayersNow();
        if ((quietLayers & ~now) != 0) {
            resortPending = true;
        } else {
            quietLayers = now;
        }
    }
    r.quiet = BelongsInQuietWorld(r);
    if (r.quiet) {
        quietWorld.addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
        if (const btRigidBody* rb = r.rigid()) {
            // The record keeps the body's motion while it is here (see ColliderRecord::motionTo).
            r.motionTo = rb->getInterpolationWorldTransform();
            r.standingStill = false;
        }
    } else if (btRigidBody* rb = r.rigid()) {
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
    r.heldKnown = false;
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderRecord& r) {
    if (!r.inWorld) {
        return;
    }
    if (r.layer >= 0 && r.layer < kLayerCount) {
        --recordsOnLayer[static_cast<size_t>(r.layer)];
    }
    if (r.quiet) {
        HandPoseToBullet(r);
        quietWorld.removeCollisionObject(r.object.get());
        if (btRigidBody* rb = r.rigid()) {
            rb->setInterpolationWorldTransform(r.motionTo);  // the stepped world reads it there
        }
    } else if (btRigidBody* rb = r.rigid()) {
        world.removeRigidBody(rb);
    } else {
        world.removeCollisionObject(r.object.get());
    }
    r.inWorld = false;
    r.boundsFresh = false;
    r.heldKnown = false;
}

}  // namespace lr
