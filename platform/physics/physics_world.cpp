#include "platform/physics/physics_world.hpp"

#include <algorithm>

#include <LinearMath/btTransformUtil.h>

#include "platform/core/context.hpp"
#include "platform/physics/bullet/shape_builder.hpp"
#include "platform/physics/bullet/world_impl.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace lr {

namespace {

GameObject& OwnerOf(const ColliderRecord& r) {
    return *r.owner;
}

void SetOwner(ColliderRecord& r, GameObject& owner) {
    r.owner = &owner;
    r.transform = &owner.transform();
}

bool WantsWorld(const ColliderRecord& r) {
    if (r.collider != nullptr) {
        return r.collider->IsActiveAndEnabled();
    }
    return r.body != nullptr && r.body->IsAlive() && r.body->gameObject().activeInHierarchy();
}

// Takes the transform's pose into the record and, unless `deferred` lets a quiet collider's
// Bullet object wait for it (see HandPoseToBullet), into Bullet. Returns the Bullet pose.
btTransform SetPose(ColliderRecord& r, const Transform& t, bool fresh, bool deferred = false) {
    const Quat rotation = t.rotation();
    const Vec3 origin = t.TransformPoint(r.center);
    const btTransform pose(ToBt(rotation), ToBt(origin));
    if (btRigidBody* rb = r.rigid(); rb != nullptr && (r.dynamic || fresh)) {
        rb->setCenterOfMassTransform(pose);  // a teleport: no sweep, velocity kept
        rb->setInterpolationWorldTransform(pose);
        r.motionTo = pose;
        r.bulletPoseBehind = false;
    } else if (deferred && r.quiet) {
        r.bulletPoseBehind = true;
    } else {
        // Kinematic bodies keep their previous pose as the start of the next step's sweep.
        r.object->setWorldTransform(pose);
        r.bulletPoseBehind = false;
    }
    r.transformVersion = t.version();
    r.hierarchyVersion = t.hierarchyVersion();
    r.position = t.position();
    r.rotation = rotation;
    r.origin = origin;
    r.poseKnown = true;
    r.boundsFresh = false;
    r.posedSinceStep = true;
    return pose;
}

// The quiet world's bounds only steer queries to candidates, so they need no contact margin, and a
// collider still inside the stretched bounds its tree holds for it need not be handed over.
void RefitQuiet(btDbvtBroadphase& tree, btDispatcher& dispatcher, ColliderRecord& r,
                const btTransform& pose) {
    btVector3 lo;
    btVector3 hi;
    ShapeBounds(r, pose, lo, hi);
    if (!r.heldKnown) {
        const auto* proxy = static_cast<const btDbvtProxy*>(r.object->getBroadphaseHandle());
        if (proxy == nullptr) {
            return;
        }
        r.heldMin = proxy->leaf->volume.Mins();
        r.heldMax = proxy->leaf->volume.Maxs();
        r.heldKnown = true;
    }
    if (r.heldMin.x() <= lo.x() && r.heldMin.y() <= lo.y() && r.heldMin.z() <= lo.z() &&
        hi.x() <= r.heldMax.x() && hi.y() <= r.heldMax.y() && hi.z() <= r.heldMax.z()) {
        return;
    }
    auto* proxy = static_cast<btDbvtProxy*>(r.object->getBroadphaseHandle());
    tree.setAabb(proxy, lo, hi, &dispatcher);
    r.heldMin = proxy->leaf->volume.Mins();
    r.heldMax = proxy->leaf->volume.Maxs();
}

}  // namespace

PhysicsWorld& PhysicsWorld::Of(Context& context) {
    return context.Statics<PhysicsWorld>();
}

PhysicsWorld& PhysicsWorld::Current() {
    return Of(Context::Current());
}

PhysicsWorld::PhysicsWorld(Context& context)
    : context_(context), impl_(std::make_unique<Impl>(context.layers())) {
    impl_->world.setGravity(ToBt(gravity_));
    RefilterOnMatrixChange();  // remember the matrix the first pairs are filtered by
    context_.AddPhaseHook(FramePhase::Physics, [this] { Step(context_.time().deltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not point into it.
    for (const int32_t slot : impl_->live) {
        ColliderRecord& r = impl_->Record(slot);
        if (r.collider != nullptr) {
            r.collider->worldSlot_ = -1;
        }
        if (r.body != nullptr) {
            SettleVelocity(*r.body);
            r.body->worldSlot_ = -1;
        }
    }
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
}

size_t PhysicsWorld::colliderCount() const {
    size_t n = 0;
    for (const int32_t slot : impl_->live) {
        n += impl_->Record(slot).collider != nullptr ? 1 : 0;
    }
    return n;
}

size_t PhysicsWorld::touchingPairCount() const {
    return impl_->triggers.size();
}

LayerBits PhysicsWorld::DefaultRaycastLayers() const {
    LayerBits bits = LayerBits::All();
    const int ignore = context_.layers().IndexOf("Ignore Raycast");
    if (ignore >= 0) {
        bits.mask &= ~LayerBits::Of(ignore).mask;
    }
    return bits;
}

// Whether a record in the world already matches its components and transform, judged without
// computing world poses: most records (the city's static tiles, resting props) match every step.
bool PhysicsWorld::InSync(const ColliderRecord& r) const {
    if (!r.inWorld || !r.poseKnown) {
        return false;
    }
    // Cheapest first: moved objects fail on their version. The record keeps its object and
    // transform at hand, so their fields load side by side instead of one after another.
    const GameObject& owner = *r.owner;
    const Transform& t = *r.transform;
    if (t.version() != r.transformVersion || owner.layer() != r.layer ||
        (t.parent() != nullptr && t.hierarchyVersion() != r.hierarchyVersion) || !WantsWorld(r)) {
        return false;
    }
    if (r.collider != nullptr) {
        if (r.placeholder || r.collider->isTrigger() != r.trigger || r.collider->shape() != r.shapeKind ||
            ShapeDims(*r.collider) != r.dims || r.collider->center != r.center) {
            return false;
        }
    } else if (!r.placeholder || r.trigger) {
        return false;
    }
    const RigidBody* body = r.body;
    if (body == nullptr) {
        return r.rigid() == nullptr;
    }
    const bool dynamic = !body->isKinematic;
    if (r.rigid() == nullptr || body->isKinematic != r.kinematic || dynamic != r.dynamic) {
        return false;
    }
    const float mass = dynamic ? std::max(body->mass, 1e-6f) : 0.0f;
    const Vec3 g = dynamic && body->useGravity ? gravity_ : Vec3{};
    return mass == r.mass && g == r.gravity && body->drag == r.drag && body->angularDrag == r.angularDrag;
}

// Brings one record's Bullet object up to date with its components and transform.
void PhysicsWorld::Sync(ColliderRecord& r) {
    Impl& w = *impl_;
    if (InSync(r)) {
        return;
    }
    if (!WantsWorld(r)) {
        w.RemoveFromWorld(r);
        return;
    }
    GameObject& owner = OwnerOf(r);
    const Transform& t = owner.transform();
    const bool trigger = r.collider != nullptr && r.collider->isTrigger();
    const bool kinematic = r.body != nullptr && r.body->isKinematic;
    const bool dynamic = r.body != nullptr && !kinematic;
    const int layer = owner.layer();

    bool newShape = false;
    bool shapeChanged = false;
    bool poseChanged = !r.poseKnown || t.version() != r.transformVersion;
    if (r.collider != nullptr) {
        const ColliderShape kind = r.collider->shape();
        const Vec3 dims = ShapeDims(*r.collider);
        const Vec3 scale = t.lossyScale();
        if (r.shape == nullptr || r.placeholder || kind != r.shapeKind || dims != r.dims ||
            scale != r.scale) {
            newShape = FitShape(r, kind, dims, scale);
            r.dims = dims;
            r.scale = scale;
            shapeChanged = true;
            poseChanged = true;
        }
        if (r.collider->center != r.center) {
            r.center = r.collider->center;
            poseChanged = true;
        }
    } else if (r.shape == nullptr || !r.placeholder) {
        FitPlaceholderShape(r);
        r.center = {};
        newShape = true;
        shapeChanged = true;
    }
    if (!poseChanged && t.parent() != nullptr && t.hierarchyVersion() != r.hierarchyVersion) {
        // A parent's move does not touch the child's own version.
        poseChanged = t.position() != r.position || t.rotation() != r.rotation;
        r.hierarchyVersion = t.hierarchyVersion();
    }

    const bool wantRigid = r.body != nullptr;
    const bool freshObject = r.object == nullptr || (r.rigid() != nullptr) != wantRigid;
    const bool readd = !r.inWorld || freshObject || newShape || trigger != r.trigger ||
                       kinematic != r.kinematic || layer != r.layer;
    if (readd) {
        w.RemoveFromWorld(r);
    }
    if (freshObject) {
        if (wantRigid) {
            const btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, r.shape.get());
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setLinearVelocity(ToBt(r.body->velocity_));
            rb->setAngularVelocity(ToBt(r.body->angularVelocity_));
            r.rigidObject = rb.get();
            r.object = std::move(rb);
        } else {
            r.object = std::make_unique<btCollisionObject>();
            r.rigidObject = nullptr;
        }
        r.object->setUserPointer(&r);
        r.mass = -1.0f;
        r.drag = -1.0f;
        r.angularDrag = -1.0f;
        r.gravity = {};
        shapeChanged = true;
    }
    if (shapeChanged) {
        r.object->setCollisionShape(r.shape.get());
        NoteShapeBounds(r);
    }
    int flags = r.object->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= r.body == nullptr ? btCollisionObject::CF_STATIC_OBJECT
                               : (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
    flags |= trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    r.object->setCollisionFlags(flags);
    const bool kinematicChanged = kinematic != r.kinematic;
    r.trigger = trigger;
    r.kinematic = kinematic;
    r.dynamic = dynamic;
    r.layer = layer;

    if (btRigidBody* rb = r.rigid()) {
        const float mass = dynamic ? std::max(r.body->mass, 1e-6f) : 0.0f;
        if (mass != r.mass || shapeChanged || kinematicChanged) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f) {
                r.shape->calculateLocalInertia(mass, inertia);
            }
            rb->setMassProps(mass, inertia);
            rb->updateInertiaTensor();
            r.mass = mass;
            if (!dynamic) {
                rb->setLinearVelocity(btVector3(0, 0, 0));
                rb->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        const Vec3 g = dynamic && r.body->useGravity ? gravity_ : Vec3{};
        if (g != r.gravity || freshObject) {
            rb->setGravity(ToBt(g));
            r.gravity = g;
        }
        if (r.body->drag != r.drag || r.body->angularDrag != r.angularDrag) {
            rb->setDamping(Clamp(r.body->drag, 0.0f, 1.0f), Clamp(r.body->angularDrag, 0.0f, 1.0f));
            r.drag = r.body->drag;
            r.angularDrag = r.body->angularDrag;
        }
    }
    if (poseChanged || freshObject) {
        SetPose(r, t, freshObject || kinematicChanged);
        if (!readd) {
            w.WorldOf(r).updateSingleAabb(r.object.get());
            r.boundsFresh = true;
            r.heldKnown = false;
        }
    }
    if (readd) {
        w.AddToWorld(r);
    }
}

void PhysicsWorld::SyncSlot(int32_t slot) {
    if (ColliderRecord* r = impl_->Live(slot)) {
        Sync(*r);
    }
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.worldSlot_ >= 0 || !collider.IsAlive() || collider.gameObject().isPrototype()) {
        return;
    }
    Impl& w = *impl_;
    RigidBody* body = collider.attachedRigidbody();
    ColliderRecord* bodyRecord = body != nullptr ? w.Live(body->worldSlot_) : nullptr;
    int32_t slot = -1;
    if (bodyRecord != nullptr && bodyRecord->collider == nullptr) {
        // The body was waiting for its shape.
        slot = bodyRecord->slot;
        w.RemoveFromWorld(*bodyRecord);
        bodyRecord->collider = &collider;
        bodyRecord->generation = w.nextGeneration++;
        bodyRecord->order = w.nextOrder++;
    } else {
        slot = w.NewRecord();
        w.Record(slot).collider = &collider;
        SetOwner(w.Record(slot), collider.gameObject());
    }
    collider.worldSlot_ = slot;
    Sync(w.Record(slot));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& w = *impl_;
    ColliderRecord* r = w.Live(collider.worldSlot_);
    if (r == nullptr || r->collider != &collider) {
        collider.worldSlot_ = -1;
        return;
    }
    const int32_t slot = r->slot;
    ReleasePairs(slot);
    r = w.Live(slot);  // exits may have run game code
    collider.worldSlot_ = -1;
    if (r == nullptr || r->collider != &collider) {
        return;
    }
    if (r->body != nullptr) {
        // The body lives on without a shape of its own.
        w.RemoveFromWorld(*r);
        r->collider = nullptr;
        r->generation = w.nextGeneration++;
        Sync(*r);
    } else {
        w.FreeRecord(slot);
    }
}

void PhysicsWorld::AddBody(RigidBody& body) {
    if (body.worldSlot_ >= 0 || !body.IsAlive() || body.gameObject().isPrototype()) {
        return;
    }
    Impl& w = *impl_;
    Collider* collider = body.gameObject().GetComponent<Collider>();
    ColliderRecord* r = collider != nullptr ? w.Live(collider->worldSlot_) : nullptr;
    if (r != nullptr && r->body == nullptr) {
        r->body = &body;
    } else {
        r = &w.Record(w.NewRecord());
        r->body = &body;
        SetOwner(*r, body.gameObject());
    }
    body.worldSlot_ = r->slot;
    Sync(*r);
}

void PhysicsWorld::MotionVelocity(const RigidBody& body, Vec3& linear, Vec3& angular) const {
    linear = body.velocity_;
    angular = body.angularVelocity_;
    const ColliderRecord* r = impl_->Live(body.worldSlot_);
    const btRigidBody* rb = r != nullptr ? r->rigid() : nullptr;
    if (rb == nullptr || r->body != &body || r->motionStep <= 0) {
        return;
    }
    btVector3 lin;
    btVector3 ang;
    btTransformUtil::calculateVelocity(r->motionFrom,
                                       r->quiet ? r->motionTo : rb->getInterpolationWorldTransform(),
                                       r->motionStep, lin, ang);
    linear = FromBt(lin);
    angular = FromBt(ang);
}

void PhysicsWorld::MotionSettled(const RigidBody& body) {
    if (ColliderRecord* r = impl_->Live(body.worldSlot_); r != nullptr && r->body == &body) {
        r->standingStill = false;  // the next step measures its motion again
    }
}

void PhysicsWorld::SettleVelocity(RigidBody& body) const {
    if (body.motionVelocity_) {
        MotionVelocity(body, body.velocity_, body.angularVelocity_);
        body.motionVelocity_ = false;
    }
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    Impl& w = *impl_;
    SettleVelocity(body);
    ColliderRecord* r = w.Live(body.worldSlot_);
    body.worldSlot_ = -1;
    if (r == nullptr || r->body != &body) {
        return;
    }
    if (r->collider == nullptr) {
        w.FreeRecord(r->slot);
        return;
    }
    // The collider stays, as a static one.
    w.RemoveFromWorld(*r);
    r->body = nullptr;
    Sync(*r);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    SyncSlot(collider.worldSlot_);
}

void PhysicsWorld::BodyMoved(RigidBody& body) {
    ColliderRecord* r = impl_->Live(body.worldSlot_);
    if (r == nullptr || r->object == nullptr) {
        return;
    }
    if (r->inWorld && r->quiet) {
        // Nothing pairs with it, so only a query needs its new place: a crowd member is moved,
        // then turned, each frame, and is refitted once, when it is next looked at.
        if (!r->movePending) {
            r->movePending = true;
            impl_->pendingMoves.push_back(r->slot);
        }
        return;
    }
    SetPose(*r, body.transform(), false);
    if (r->inWorld) {
        impl_->WorldOf(*r).updateSingleAabb(r->object.get());
        r->boundsFresh = true;
    }
}

void PhysicsWorld::ApplyPendingMoves() {
    Impl& w = *impl_;
    for (const int32_t slot : w.pendingMoves) {
        ColliderRecord* r = w.Live(slot);
        if (r == nullptr || !r->movePending) {
            continue;  // gone, or its slot reused
        }
        r->movePending = false;
        if (r->inWorld && r->object != nullptr) {
            const btTransform pose = SetPose(*r, *r->transform, false, true);
            if (r->quiet) {
                RefitQuiet(w.quietBroadphase, w.dispatcher, *r, pose);
            } else {
                w.world.updateSingleAabb(r->object.get());
            }
        }
    }
    w.pendingMoves.clear();
}

void PhysicsWorld::ApplyPending(ColliderRecord& r) {
    RigidBody* body = r.body;
    btRigidBody* rb = r.rigid();
    if (body == nullptr || rb == nullptr || (!r.dynamic && !body->pending_)) {
        return;  // nothing was asked of a body that does not fly
    }
    if (r.dynamic && r.inWorld) {
        if (body->velocityDirty_) {
            rb->setLinearVelocity(ToBt(body->velocity_));
        }
        if (body->angularVelocityDirty_) {
            rb->setAngularVelocity(ToBt(body->angularVelocity_));
        }
        rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(body->pendingVelocityChange_));
        rb->applyCentralImpulse(ToBt(body->pendingImpulse_));
        rb->applyCentralForce(ToBt(body->pendingForce_));
        rb->applyTorqueImpulse(ToBt(body->pendingAngularImpulse_));
        rb->applyTorque(ToBt(body->pendingTorque_));
    }
    body->velocityDirty_ = false;
    body->angularVelocityDirty_ = false;
    body->pendingVelocityChange_ = {};
    body->pendingImpulse_ = {};
    body->pendingForce_ = {};
    body->pendingAngularImpulse_ = {};
    body->pendingTorque_ = {};
    body->pending_ = false;
}

void PhysicsWorld::WriteBack(ColliderRecord& r, float dt) {
    btRigidBody* rb = r.rigid();
    if (r.body == nullptr || rb == nullptr || !r.inWorld) {
        return;
    }
    if (r.quiet) {
        // The stepped world turns a kinematic body's motion into its velocity every step; here the
        // two poses are kept in the record and the velocity is worked out the same way only when
        // asked for. A body that stood still over the last two steps already holds its poses, and
        // still measures its velocity (a velocity set by hand makes it take this turn again).
        if (r.posedSinceStep || !r.standingStill || r.motionStep != dt) {
            r.body->motionVelocity_ = true;
            r.motionFrom = r.motionTo;
            r.motionTo = PoseOf(r);
            r.motionStep = dt;
            r.standingStill = !r.posedSinceStep;
            r.posedSinceStep = false;
        }
        return;
    }
    r.posedSinceStep = false;
    r.standingStill = false;  // the stepped world moves its previous pose on every step
    r.body->motionVelocity_ = false;
    r.body->velocity_ = FromBt(rb->getLinearVelocity());
    r.body->angularVelocity_ = FromBt(rb->getAngularVelocity());
    if (!r.dynamic) {
        return;
    }
    const btTransform& pose = rb->getCenterOfMassTransform();
    const Quat rotation = FromBt(pose.getRotation());
    const Vec3 position = FromBt(pose.getOrigin()) - rotation * Vec3::Scale(r.scale, r.center);
    Transform& t = OwnerOf(r).transform();
    if (position != r.position || rotation != r.rotation) {
        t.SetPosition(position);
        t.SetRotation(rotation);
        r.transformVersion = t.version();
        r.hierarchyVersion = t.hierarchyVersion();
        r.position = t.position();
        r.rotation = t.rotation();
    }
}

void PhysicsWorld::RefilterOnMatrixChange() {
    Impl& w = *impl_;
    const std::array<uint32_t, kLayerCount>& now = w.layers.matrix();
    if (w.matrixKnown && now == w.matrix) {
        return;
    }
    w.matrix = now;
    w.matrixKnown = true;
    w.quietLayers = w.QuietLayersNow();
    // Bullet keeps a pair it has once accepted until the bounds part, so re-add everything.
    w.resorting = true;
    for (const int32_t slot : w.live) {
        ColliderRecord& r = w.Record(slot);
        if (r.inWorld) {
            w.RemoveFromWorld(r);
            w.AddToWorld(r);
        }
    }
    w.resorting = false;
}

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    ApplyPendingMoves();
    RefilterOnMatrixChange();
    if (w.resortPending || w.QuietLayersNow() != w.quietLayers) {
        w.Resort();  // a layer came into or went out of use
    }
    for (size_t i = 0; i < w.live.size(); ++i) {
        ColliderRecord& r = w.Record(w.live[i]);
        Sync(r);
        if (dt > 0.0f) {
            ApplyPending(r);
        }
    }
    w.layerChangesSeen = GameObject::LayerChanges();
    // The quiet world's tree is refined a little each step, as the stepped world's is.
    w.quietBroadphase.m_sets[0].optimizeIncremental(1);
    w.triggers.BeginStep();  // trigger pairs' algorithms note what touches during the step
    if (dt > 0.0f) {
        w.world.stepSimulation(dt, 0, dt);
        for (size_t i = 0; i < w.live.size(); ++i) {
            WriteBack(w.Record(w.live[i]), dt);
        }
    } else {
        // A paused game still notices what was moved into or out of a volume.
        w.world.performDiscreteCollisionDetection();
    }
    FindTriggerEvents();
    DeliverTriggerEvents();
}

void PhysicsWorld::FindTriggerEvents() {
    Impl& w = *impl_;
    w.triggers.Diff(w.events);
    for (TriggerEvent& e : w.events) {
        const ColliderRecord* a = w.Live(TriggerPairs::SlotA(e.key));
        const ColliderRecord* b = w.Live(TriggerPairs::SlotB(e.key));
        e.generationA = a != nullptr ? a->generation : 0;
        e.generationB = b != nullptr ? b->generation : 0;
    }
}

void PhysicsWorld::DeliverTriggerEvents() {
    Impl& w = *impl_;
    // Game code runs inside the loop: it may add, remove or switch colliders, so every event is
    // checked against the records as they are now.
    for (size_t i = 0; i < w.events.size(); ++i) {
        const TriggerEvent e = w.events[i];
        ColliderRecord* a = w.Live(TriggerPairs::SlotA(e.key));
        ColliderRecord* b = w.Live(TriggerPairs::SlotB(e.key));
        if (a == nullptr || b == nullptr || a->generation != e.generationA ||
            b->generation != e.generationB) {
            continue;
        }
        if (e.enter ? !w.triggers.Insert(e.key) : !w.triggers.Erase(e.key)) {
            continue;
        }
        Notify(a->slot, b->slot, e.enter);
        Notify(b->slot, a->slot, e.enter);
    }
}

void PhysicsWorld::ReleasePairs(int32_t slot) {
    Impl& w = *impl_;
    std::vector<uint64_t> keys;  // only when a collider goes away
    w.triggers.PairsOf(slot, keys);
    for (const uint64_t key : keys) {
        if (!w.triggers.Erase(key)) {
            continue;
        }
        const int32_t other =
            TriggerPairs::SlotA(key) == slot ? TriggerPairs::SlotB(key) : TriggerPairs::SlotA(key);
        Notify(other, slot, false);
        Notify(slot, other, false);
    }
}

void PhysicsWorld::Notify(int32_t recipientSlot, int32_t otherSlot, bool enter) {
    Impl& w = *impl_;
    const ColliderRecord* recipient = w.Live(recipientSlot);
    const ColliderRecord* other = w.Live(otherSlot);
    if (recipient == nullptr || other == nullptr || recipient->collider == nullptr ||
        other->collider == nullptr) {
        return;
    }
    GameObject& obj = recipient->collider->gameObject();
    Collider& otherCollider = *other->collider;
    const uint32_t otherGeneration = other->generation;
    // Index loop: a listener may add components to its object.
    for (size_t i = 0; i < obj.components().size(); ++i) {
        const ColliderRecord* stillOther = w.Live(otherSlot);
        if (!obj.IsAlive() || !otherCollider.IsAlive() || stillOther == nullptr ||
            stillOther->generation != otherGeneration) {
            return;
        }
        Component* c = obj.components()[i].get();
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        if (enter) {
            c->OnTriggerEnter(otherCollider);
        } else {
            c->OnTriggerExit(otherCollider);
        }
    }
}

}  // namespace lr
