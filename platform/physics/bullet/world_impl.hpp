#pragma once
// Engine-internal: the Bullet world behind PhysicsWorld, its records and its pair rule.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/layer_bits.hpp"
#include "platform/physics/bullet/collider_record.hpp"
#include "platform/physics/bullet/game_dynamics_world.hpp"
#include "platform/physics/bullet/record_pool.hpp"
#include "platform/physics/bullet/trigger_pairs.hpp"
#include "platform/physics/physics_world.hpp"

namespace lr {

// Which pairs of colliders Bullet looks at: layers that collide, never two colliders of one object,
// trigger pairs when at least one side has a rigid body (kinematic counts), solid pairs when at
// least one side is a dynamic body. Two static-or-kinematic colliders still pair when one is a
// trigger: Bullet's default filter would drop them.
bool PairWanted(const ColliderRecord& a, const ColliderRecord& b, const LayerTable& layers);

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const LayerTable& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const LayerTable& layers_;
};

// Applies the same rule in the narrow phase, so a pair the broad phase kept from before a change
// of layer matrix never produces contacts.
// Pairs that involve a trigger get a TouchAlgorithm, which notes touching pairs in triggers.
class PairDispatcher final : public btCollisionDispatcher {
public:
    PairDispatcher(btCollisionConfiguration* config, const LayerTable& layers, TriggerPairs& triggers)
        : btCollisionDispatcher(config), layers_(layers), triggers_(triggers) {}
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0,
                                        const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;

private:
    const LayerTable& layers_;
    TriggerPairs& triggers_;
};

struct PhysicsWorld::Impl {
    explicit Impl(const LayerTable& layers);
    ~Impl();

    ColliderRecord& Record(int32_t slot) { return records[static_cast<size_t>(slot)]; }
    ColliderRecord* Live(int32_t slot) {
        if (slot < 0 || static_cast<size_t>(slot) >= records.size()) {
            return nullptr;
        }
        ColliderRecord* r = &records[static_cast<size_t>(slot)];
        return r->slot >= 0 ? r : nullptr;
    }
    int32_t NewRecord();
    void FreeRecord(int32_t slot);
    void AddToWorld(ColliderRecord& r);
    void RemoveFromWorld(ColliderRecord& r);

    // The world a record is in: colliders that can never pair (static or kinematic, on a layer
    // that collides with no layer any collider is on) sit in a collision world of their own that
    // is never stepped. Queries still find them, but the stepped world's broad phase never walks
    // past them: a crowd's members are thousands of such colliders.
    btCollisionWorld& WorldOf(const ColliderRecord& r) { return r.quiet ? quietWorld : world; }
    bool BelongsInQuietWorld(const ColliderRecord& r) const {
        return !r.dynamic && r.layer >= 0 && r.layer < kLayerCount && ((quietLayers >> r.layer) & 1u) != 0;
    }
    // Layers that collide with no layer in use, by the matrix the world filters by.
    uint32_t QuietLayersNow() const;
    // Moves every record whose world no longer fits the layers in use (or the matrix).
    void Resort();
    // Whether a query on these layers must look into the quiet world too.
    bool QuietWorldMayHold(LayerBits mask) const;

    const LayerTable& layers;
    btDefaultCollisionConfiguration config;
    PairDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btDbvtBroadphase quietBroadphase;
    btSequentialImpulseConstraintSolver solver;
    GameDynamicsWorld world;
    btCollisionWorld quietWorld;
    PairFilter filter;

    RecordPool records;  // by slot; freed records have slot -1
    std::vector<int32_t> freeSlots;
    std::vector<int32_t> live;  // slots in use
    uint64_t nextOrder = 1;
    uint32_t nextGeneration = 1;

    // The layer matrix as the broad phase last filtered by; a change re-pairs everything.
    std::array<uint32_t, kLayerCount> matrix{};
    bool matrixKnown = false;
    uint32_t quietLayers = 0;                           // QuietLayersNow() as records were last sorted
    std::array<int32_t, kLayerCount> recordsOnLayer{};  // records in either world, by layer
    bool resorting = false;
    bool resortPending = false;         // a collider appeared that some quiet colliders can pair with
    std::vector<int32_t> pendingMoves;  // slots of quiet records moved since their pose was taken
    uint64_t layerChangesSeen = 0;      // GameObject::LayerChanges() when every record was last sorted

    TriggerPairs triggers;
    std::vector<TriggerEvent> events;

    uint32_t queryStamp = 0;
};

}  // namespace lr
