#pragma once
// Engine-internal: the Bullet world behind PhysicsWorld, its records and its pair rule.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/layer_bits.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/bullet/block_pool.hpp"
#include "platform/physics/bullet/collider_record.hpp"
#include "platform/physics/bullet/game_dynamics_world.hpp"
#include "platform/physics/bullet/quiet_grid.hpp"
#include "platform/physics/bullet/record_pool.hpp"
#include "platform/physics/bullet/stepped_ray_index.hpp"
#include "platform/physics/bullet/trigger_pairs.hpp"
#include "platform/physics/physics_world.hpp"

namespace lr {

// Which pairs of colliders Bullet looks at: layers that collide, never two colliders of one object,
// trigger pairs when at least one side has a rigid body (kinematic counts), solid pairs when at
// least one side is a dynamic body. Two static-or-kinematic colliders still pair when one is a
// trigger: Bullet's default filter would drop them.
bool PairWanted(const ColliderRecord& a, const ColliderRecord& b, const LayerTable& layers);

// Bullet's pair cache with room for `pairs` (a power of two) from the start: its pair list and hash
// tables otherwise grow by doubling as pairs come, each time asking the heap mid-match.
class RoomyPairCache final : public btHashedOverlappingPairCache {
public:
    explicit RoomyPairCache(int pairs);
};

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

struct PhysicsWorld::Impl final : TransformWatcher {
    explicit Impl(const LayerTable& layers);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    ColliderRecord& Record(int32_t slot) { return records[static_cast<size_t>(slot)]; }
    const ColliderRecord& Record(int32_t slot) const { return records[static_cast<size_t>(slot)]; }
    ColliderRecord* Live(int32_t slot) {
        if (slot < 0 || static_cast<size_t>(slot) >= records.size()) {
            return nullptr;
        }
        ColliderRecord* r = &records[static_cast<size_t>(slot)];
        return r->slot >= 0 ? r : nullptr;
    }
    int32_t NewRecord();
    void FreeRecord(int32_t slot);
    // Gives a new record its object and watches the object's transform.
    void Adopt(ColliderRecord& r, GameObject& owner);
    void Unwatch(ColliderRecord& r);

    // A watched transform changed (see TransformWatcher): its records wait for the next step.
    void TransformChanged(Transform& t, bool poseOnly) override;
    // Puts a record in the step's lists for the reasons given (kMovedDirty, kStateDirty).
    void Mark(ColliderRecord& r, uint8_t why);
    // Keeps a record in the polled set while its transform has a parent.
    void KeepPolled(ColliderRecord& r);
    void ListForces(ColliderRecord& r);
    void AddToWorld(ColliderRecord& r);
    void RemoveFromWorld(ColliderRecord& r);

    // Colliders that can never pair (static or kinematic, on a layer that collides with no layer any
    // collider is on) live in the quiet grid instead of a Bullet world: queries still find them,
    // but the stepped world's broad phase never walks past them, and a move costs a cell change at
    // most. A crowd's members are thousands of such colliders.
    bool BelongsInQuietWorld(const ColliderRecord& r) const {
        return !r.dynamic() && r.layer >= 0 && r.layer < kLayerCount && ((quietLayers >> r.layer) & 1u) != 0;
    }
    // Layers that collide with no layer in use, by the matrix the world filters by.
    uint32_t QuietLayersNow() const;
    // Moves every record whose world no longer fits the layers in use (or the matrix).
    void Resort();
    // Whether a query on these layers must look into the quiet grid too.
    bool QuietWorldMayHold(LayerBits mask) const;

    // Takes the transform's pose into the record and, for a collider in a Bullet world or on its
    // way there, into its Bullet object; a teleport also resets a body's motion. A quiet
    // collider's object waits for its pose until the collider leaves the grid, and a quiet
    // kinematic body keeps the pose it had as the last of its motion.
    void TakePose(ColliderRecord& r, bool teleport);
    // How far a quiet collider's shape reaches from where the grid files it (its object's position).
    static void FitGridReach(ColliderRecord& r);
    // A quiet collider's object moved (its transform's position is where the grid files it).
    void MovedInGrid(ColliderRecord& r);
    // The pose of a quiet collider's shape now, for a query's exact test.
    static const btTransform& PoseNow(ColliderRecord& r);

    // A quiet kinematic body's pose at a moving step (see ColliderRecord::motionFrom).
    btTransform PoseAtStep(const ColliderRecord& r, uint32_t step) const;
    // Keeps the record's current pose as its last before it takes a new one from this step on.
    void KeepMotion(ColliderRecord& r);
    // Starts a quiet kinematic body's motion afresh: it stood where it stands now until now.
    void ResetMotion(ColliderRecord& r);
    // A quiet kinematic body's velocity over the last moving step; false before it has one.
    bool MeasuredMotion(const ColliderRecord& r, btVector3& linear, btVector3& angular) const;

    // Declared first: Bullet's small blocks come from the pool before the members below ask.
    struct PooledBlocks {
        PooledBlocks() { UseBulletBlockPool(); }
    } pooledBlocks;
    const LayerTable& layers;
    btDefaultCollisionConfiguration config;
    PairDispatcher dispatcher;
    SteppedRayIndex rays;  // the broad phase's bounds for ray queries; kept by the broad phase
    RoomyPairCache pairCache;
    GameBroadphase broadphase;
    GameSolver solver;
    GameDynamicsWorld world;
    PairFilter filter;
    QuietGrid grid;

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
    bool resortPending = false;     // a collider appeared that some quiet colliders can pair with
    uint64_t layerChangesSeen = 0;  // GameObject::LayerChanges() when every record was last sorted

    TriggerPairs triggers;
    std::vector<TriggerEvent> events;
    // Colliders in the stepped world, and records, when the step's lists were last given room.
    int reservedFor = 0;
    size_t reservedRecords = 0;
    // Gives the record lists, the solver's and the trigger pairs' lists room for what the world
    // holds, once it holds more than ever before (at a level's load, not in the middle of a match).
    void ReserveForStep();

    uint32_t queryStamp = 0;
    // The step's work, as sets of slots instead of a walk over every record. Changes reach Bullet in
    // the order the records were made (sorted by rank), so Bullet files objects as it always did;
    // a quiet collider that only moved touches nothing but the grid, in any order.
    std::vector<int32_t> dirtyInOrder;   // a change that may reach Bullet
    std::vector<int32_t> dirtyQuiet;     // quiet colliders whose object moved
    std::vector<int32_t> polled;         // on a child transform, whose parents nobody watches
    std::vector<int32_t> steppedBodies;  // bodies in the stepped world: flights and velocities written back
    std::vector<int32_t> forcesDue;      // bodies with a force, impulse or velocity for the step
    uint64_t nextRank = 1;

    // Steps that moved time on (a paused step moves nothing), and the last one's length: quiet
    // kinematic bodies keep their poses by these counts and are measured by that length.
    uint32_t motionSteps = 0;
    float lastStepDt = 0.0f;
};

}  // namespace lr
