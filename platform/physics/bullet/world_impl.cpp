#include "platform/physics/bullet/world_impl.hpp"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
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
    return a.dynamic() || b.dynamic();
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

namespace {

// Bullet threads a free list through its contact and pair-algorithm pools when the world is made,
// writing every page of them: by default 4,096 of each, some 4.4 MB. A match holds a few dozen
// contacts and about a hundred algorithms at its busiest, so pools several times that keep every
// match inside them; beyond them Bullet takes its blocks from the block pool as any other.
constexpr int kAlgorithmPoolSize = 512;

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPoolSize;
    return info;
}

}  // namespace

RoomyPairCache::RoomyPairCache(int pairs) {
    // As the cache's own growth leaves an empty cache: every bucket and link empty. The pairs keep
    // the order they come in, whatever the room, so the world steps the same.
    getOverlappingPairArray().reserve(pairs);
    m_hashTable.resize(pairs);
    m_next.resize(pairs);
    for (int i = 0; i < pairs; ++i) {
        m_hashTable[i] = BT_NULL_PAIR;
        m_next[i] = BT_NULL_PAIR;
    }
}

PhysicsWorld::Impl::Impl(const LayerTable& layerTable)
    : layers(layerTable),
      config(PoolSizes()),
      dispatcher(&config, layerTable, triggers),
      // Every pair the filter lets in gets an algorithm: room for as many as the algorithm pool.
      pairCache(kAlgorithmPoolSize),
      broadphase(rays, &pairCache),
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
        ColliderRecord& r = Record(slot);
        RemoveFromWorld(r);
        Unwatch(r);
    }
}

void PhysicsWorld::Impl::ReserveForStep() {
    if (live.size() > reservedRecords) {
        // Each list holds a record once at most (the step's list of changes may keep a stale
        // entry of a reused slot besides), and the stepped world may come to hold any record.
        reservedRecords = std::max(live.size(), reservedRecords * 2);
        freeSlots.reserve(reservedRecords);
        dirtyInOrder.reserve(reservedRecords * 2);
        dirtyQuiet.reserve(reservedRecords);
        polled.reserve(reservedRecords);
        steppedBodies.reserve(reservedRecords);
        forcesDue.reserve(reservedRecords);
        world.getCollisionObjectArray().reserve(static_cast<int>(reservedRecords));
        rays.Reserve(reservedRecords);
        broadphase.Reserve(reservedRecords);
    }
    const int objects = world.getNumCollisionObjects();
    if (objects <= reservedFor) {
        return;
    }
    reservedFor = std::max(objects, reservedFor * 2);
    // Every body in one island, each with a full contact manifold (four points), and a trigger
    // pair for every collider: more than a level's steps have needed.
    constexpr int kPointsPerManifold = 4;
    solver.Reserve(reservedFor + 1, reservedFor * kPointsPerManifold);
    // The island search sizes its union-find to the objects at every step, to the exact count; the
    // step sets every element afresh, so room made here only saves it growing one object at a time.
    world.getSimulationIslandManager()->getUnionFind().allocate(reservedFor);
    world.ReserveBodies(reservedFor);
    triggers.Reserve(static_cast<size_t>(reservedFor) * 2);
    events.reserve(static_cast<size_t>(reservedFor) * 2);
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
    r.rank = nextRank++;
    live.push_back(slot);
    return slot;
}

void PhysicsWorld::Impl::Adopt(ColliderRecord& r, GameObject& owner) {
    r.owner = &owner;
    r.transform = &owner.transform();
    Transform& t = *r.transform;
    r.nextOnTransform = t.watcher() == this ? t.watchTag() : -1;
    t.SetWatcher(this, r.slot);
    KeepPolled(r);
}

void PhysicsWorld::Impl::Unwatch(ColliderRecord& r) {
    if (r.transform == nullptr || r.transform->watcher() != this) {
        return;
    }
    Transform& t = *r.transform;
    if (t.watchTag() == r.slot) {
        t.SetWatcher(r.nextOnTransform >= 0 ? this : nullptr, r.nextOnTransform);
    } else {
        for (int32_t at = t.watchTag(); at >= 0;) {
            ColliderRecord& before = Record(at);
            if (before.nextOnTransform == r.slot) {
                before.nextOnTransform = r.nextOnTransform;
                break;
            }
            at = before.nextOnTransform;
        }
    }
    r.nextOnTransform = -1;
}

void PhysicsWorld::Impl::TransformChanged(Transform& t, bool poseOnly) {
    for (int32_t at = t.watchTag(); at >= 0;) {
        ColliderRecord& r = Record(at);
        Mark(r, poseOnly ? kMovedDirty : kStateDirty);
        at = r.nextOnTransform;
    }
}

void PhysicsWorld::Impl::Mark(ColliderRecord& r, uint8_t why) {
    r.dirty |= why;
    if ((r.dirty & kListedInOrder) != 0) {
        return;
    }
    if (why == kMovedDirty && r.quiet()) {
        if ((r.dirty & kListedQuiet) == 0) {
            r.dirty |= kListedQuiet;
            dirtyQuiet.push_back(r.slot);
        }
        return;
    }
    r.dirty |= kListedInOrder;
    dirtyInOrder.push_back(r.slot);
}

void PhysicsWorld::Impl::KeepPolled(ColliderRecord& r) {
    const bool child = r.transform != nullptr && r.transform->parent() != nullptr;
    if (child == (r.polledIndex >= 0)) {
        return;
    }
    if (child) {
        r.polledIndex = static_cast<int32_t>(polled.size());
        polled.push_back(r.slot);
        return;
    }
    const int32_t last = polled.back();
    polled[static_cast<size_t>(r.polledIndex)] = last;
    Record(last).polledIndex = r.polledIndex;
    polled.pop_back();
    r.polledIndex = -1;
}

void PhysicsWorld::Impl::ListForces(ColliderRecord& r) {
    if (!r.forcesListed) {
        r.forcesListed = true;
        forcesDue.push_back(r.slot);
    }
}

void PhysicsWorld::Impl::FreeRecord(int32_t slot) {
    ColliderRecord& r = Record(slot);
    RemoveFromWorld(r);
    Unwatch(r);
    r.transform = nullptr;
    KeepPolled(r);  // a record without a transform is polled by nobody
    r.object.reset();
    r.rigidObject = nullptr;
    r.shape.reset();
    r.collider = nullptr;
    r.body = nullptr;
    r.owner = nullptr;
    r.dirty = 0;
    r.forcesListed = false;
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
        if (r.inWorld() && r.quiet() != BelongsInQuietWorld(r)) {
            RemoveFromWorld(r);
            AddToWorld(r);
        }
    }
    resorting = false;
}

void PhysicsWorld::Impl::AddToWorld(ColliderRecord& r) {
    if (r.inWorld() || r.object == nullptr) {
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
    r.boundsFresh = false;  // adding fits bounds without the contact margin a refit adds
    r.atRest = false;
    r.steppedReachKnown = false;
    if (BelongsInQuietWorld(r)) {
        r.home = RecordHome::Quiet;
        FitGridReach(r);
        grid.Insert(r);
        if (r.rigid() != nullptr) {
            // The record keeps its motion from here on (see ColliderRecord::motionFrom).
            ResetMotion(r);
            r.measuredFrom = motionSteps;
        }
        return;
    }
    r.home = RecordHome::Stepped;
    if (btRigidBody* rb = r.rigid()) {
        r.steppedIndex = static_cast<int32_t>(steppedBodies.size());
        steppedBodies.push_back(r.slot);
        world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Bodies never sleep: a resting body inside a trigger volume still counts as inside it.
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        world.addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        r.object->forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderRecord& r) {
    if (!r.inWorld()) {
        return;
    }
    if (r.layer >= 0 && r.layer < kLayerCount) {
        --recordsOnLayer[static_cast<size_t>(r.layer)];
    }
    r.atRest = false;
    r.steppedReachKnown = false;
    if (r.quiet()) {
        grid.Remove(r);
        // Bullet's object catches up with the moves the grid took, and a body takes the pose of the
        // last step along as the start of the stepped world's next sweep.
        if (r.poseBehind) {
            TakePose(r, false);
        }
        r.object->setWorldTransform(PoseOf(r));
        if (btRigidBody* rb = r.rigid()) {
            rb->setInterpolationWorldTransform(PoseAtStep(r, motionSteps));
            // What it measured goes along until the stepped world measures it.
            r.leftMeasured = MeasuredMotion(r, r.leftWithLinear, r.leftWithAngular);
        }
    } else if (btRigidBody* rb = r.rigid()) {
        world.removeRigidBody(rb);
        const int32_t last = steppedBodies.back();
        steppedBodies[static_cast<size_t>(r.steppedIndex)] = last;
        Record(last).steppedIndex = r.steppedIndex;
        steppedBodies.pop_back();
        r.steppedIndex = -1;
    } else {
        world.removeCollisionObject(r.object.get());
    }
    r.home = RecordHome::Outside;
    r.boundsFresh = false;
}

namespace {

// The world rotation of a transform and where it puts a local point, as Transform computes them.
void WorldPoseOf(const Transform& t, const Vec3& local, Quat& rotation, Vec3& point) {
    rotation = t.rotation();
    point = t.TransformPoint(local);
}

}  // namespace

void PhysicsWorld::Impl::FitGridReach(ColliderRecord& r) {
    // With room for the rounding of the turn between the object's position and the shape's centre.
    r.shapeOffset = r.origin - r.position;
    r.gridReach = r.extentLength + r.shapeOffset.Length() * 1.001f + 1e-4f;
}

void PhysicsWorld::Impl::TakePose(ColliderRecord& r, bool teleport) {
    const Transform& t = *r.transform;
    Quat rotation;
    Vec3 origin;
    WorldPoseOf(t, r.center, rotation, origin);
    btRigidBody* rb = r.rigid();
    if (r.quiet()) {
        if (rb != nullptr && !teleport && r.poseKnown) {
            KeepMotion(r);
        }
    } else {
        // What the stepped world measured or kept of the old pose goes (a quiet record's never
        // counts: it is dropped as the record leaves the grid, and the cold line stays untouched).
        r.atRest = false;
        r.steppedReachKnown = false;
        const btTransform pose(ToBt(rotation), ToBt(origin));
        if (rb != nullptr && (r.dynamic() || teleport)) {
            rb->setCenterOfMassTransform(pose);  // a teleport: no sweep, velocity kept
            rb->setInterpolationWorldTransform(pose);
        } else {
            // Kinematic bodies keep their previous pose as the start of the next step's sweep.
            r.object->setWorldTransform(pose);
        }
    }
    r.transformVersion = t.version();
    r.hierarchyVersion = t.hierarchyVersion();
    r.position = t.position();
    r.rotation = rotation;
    r.origin = origin;
    r.poseKnown = true;
    r.poseBehind = false;
    r.queryVersion = ~uint64_t{0};  // the pose a query kept may be of another centre or shape
    r.boundsFresh = false;
    if (r.quiet()) {
        if (rb != nullptr && teleport) {
            ResetMotion(r);  // it was never anywhere else
        }
        r.poseStep = motionSteps + 1;
        FitGridReach(r);
    }
}

void PhysicsWorld::Impl::MovedInGrid(ColliderRecord& r) {
    // Its motion is kept by the poses the steps take (TakePose), so nothing else changes here.
    r.position = r.transform->position();
    r.poseBehind = true;
    grid.Update(r);
}

const btTransform& PhysicsWorld::Impl::PoseNow(ColliderRecord& r) {
    // Keyed by the version of the transform's chain the pose stands for: a pose worked out while
    // the collider was behind is the very pose the next step takes, if nothing moved since.
    const uint64_t version = r.poseBehind ? r.transform->hierarchyVersion() : r.hierarchyVersion;
    if (r.queryVersion != version) {
        const Transform& t = *r.transform;
        Quat rotation = r.rotation;
        Vec3 origin = r.origin;
        if (r.poseBehind) {
            WorldPoseOf(t, r.center, rotation, origin);
        }
        r.queryPose = btTransform(ToBt(rotation), ToBt(origin));
        r.queryVersion = version;
    }
    return r.queryPose;
}

btTransform PhysicsWorld::Impl::PoseAtStep(const ColliderRecord& r, uint32_t step) const {
    if (r.poseStep <= step) {
        return PoseOf(r);
    }
    const ColliderRecord::StepPose& p = r.motionTo.from <= step ? r.motionTo : r.motionFrom;
    return btTransform(ToBt(p.rotation), ToBt(p.origin));
}

void PhysicsWorld::Impl::KeepMotion(ColliderRecord& r) {
    const uint32_t from = motionSteps + 1;
    if (r.poseStep == from) {
        return;  // moved again before the next step: only the newest pose of the two counts
    }
    r.motionFrom = r.motionTo;
    r.motionTo = {r.rotation, r.origin, r.poseStep};
    r.poseStep = from;
}

bool PhysicsWorld::Impl::MeasuredMotion(const ColliderRecord& r, btVector3& linear,
                                        btVector3& angular) const {
    if (motionSteps <= r.measuredFrom || lastStepDt <= 0.0f) {
        return false;
    }
    btTransformUtil::calculateVelocity(PoseAtStep(r, motionSteps - 1), PoseAtStep(r, motionSteps), lastStepDt,
                                       linear, angular);
    return true;
}

void PhysicsWorld::Impl::ResetMotion(ColliderRecord& r) {
    r.motionTo = {r.rotation, r.origin, 0};
    r.motionFrom = r.motionTo;
    r.poseStep = 0;
}

}  // namespace lr
