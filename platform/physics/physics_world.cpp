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

bool WantsWorld(const ColliderRecord& r) {
    if (r.collider != nullptr) {
        return r.collider->IsActiveAndEnabled();
    }
    return r.body != nullptr && r.body->IsAlive() && r.body->gameObject().activeInHierarchy();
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
    // Components and transforms that outlive the world must not point into it.
    for (const int32_t slot : impl_->live) {
        ColliderRecord& r = impl_->Record(slot);
        impl_->Unwatch(r);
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
    for (const int32_t slot : impl_->live) {
        if (ColliderRecord& r = impl_->Record(slot); r.body != nullptr) {
            impl_->Mark(r, kStateDirty);  // its gravity is handed over at the next step
        }
    }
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
    if (!r.inWorld() || !r.poseKnown) {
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
    if (r.rigid() == nullptr || MotionOf(r) != r.motion) {
        return false;
    }
    return MassOf(r) == r.mass && GravityOf(r) == r.gravity && body->drag == r.drag &&
           body->angularDrag == r.angularDrag;
}

BodyMotion PhysicsWorld::MotionOf(const ColliderRecord& r) {
    if (r.body == nullptr) {
        return BodyMotion::Static;
    }
    return r.body->isKinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic;
}

float PhysicsWorld::MassOf(const ColliderRecord& r) {
    return r.body != nullptr && !r.body->isKinematic ? std::max(r.body->mass.get(), 1e-6f) : 0.0f;
}

Vec3 PhysicsWorld::GravityOf(const ColliderRecord& r) const {
    return r.body != nullptr && !r.body->isKinematic && r.body->useGravity ? gravity_ : Vec3{};
}

PhysicsWorld::ShapeFit PhysicsWorld::FitRecordShape(ColliderRecord& r, const Transform& t) {
    ShapeFit fit;
    fit.poseChanged = !r.poseKnown || t.version() != r.transformVersion;
    if (r.collider != nullptr) {
        const ColliderShape kind = r.collider->shape();
        const Vec3 dims = ShapeDims(*r.collider);
        const Vec3 scale = t.lossyScale();
        if (r.shape == nullptr || r.placeholder || kind != r.shapeKind || dims != r.dims ||
            scale != r.scale) {
            fit.newShape = FitShape(r, kind, dims, scale);
            r.dims = dims;
            r.scale = scale;
            fit.changed = true;
            fit.poseChanged = true;
        }
        if (r.collider->center != r.center) {
            r.center = r.collider->center;
            fit.poseChanged = true;
        }
    } else if (r.shape == nullptr || !r.placeholder) {
        FitPlaceholderShape(r);
        r.center = {};
        fit.newShape = true;
        fit.changed = true;
    }
    if (!fit.poseChanged && t.parent() != nullptr && t.hierarchyVersion() != r.hierarchyVersion) {
        // A parent's move does not touch the child's own version.
        fit.poseChanged = t.position() != r.position || t.rotation() != r.rotation;
        r.hierarchyVersion = t.hierarchyVersion();
    }
    return fit;
}

void PhysicsWorld::MakeBulletObject(ColliderRecord& r) {
    if (r.body != nullptr) {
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
    r.atRest = false;
    r.mass = -1.0f;
    r.drag = -1.0f;
    r.angularDrag = -1.0f;
    r.gravity = {};
}

void PhysicsWorld::HandBodyTerms(ColliderRecord& r, bool refit, bool freshObject) {
    btRigidBody* rb = r.rigid();
    if (rb == nullptr) {
        return;
    }
    r.atRest = false;
    const float mass = MassOf(r);
    if (mass != r.mass || refit) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            r.shape->calculateLocalInertia(mass, inertia);
        }
        rb->setMassProps(mass, inertia);
        rb->updateInertiaTensor();
        r.mass = mass;
        if (!r.dynamic()) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    const Vec3 g = GravityOf(r);
    if (g != r.gravity || freshObject) {
        rb->setGravity(ToBt(g));
        r.gravity = g;
    }
    if (r.body->drag != r.drag || r.body->angularDrag != r.angularDrag) {
        rb->setDamping(Clamp(r.body->drag.get(), 0.0f, 1.0f), Clamp(r.body->angularDrag.get(), 0.0f, 1.0f));
        r.drag = r.body->drag;
        r.angularDrag = r.body->angularDrag;
    }
}

void PhysicsWorld::Repose(ColliderRecord& r, bool teleport, bool refitted) {
    Impl& w = *impl_;
    w.TakePose(r, teleport);
    if (!r.inWorld()) {
        return;  // bounds are fitted when it is added
    }
    if (r.quiet()) {
        if (refitted) {
            w.grid.Remove(r);  // its reach may have changed with its shape
            w.grid.Insert(r);
        } else {
            w.grid.Update(r);
        }
        return;
    }
    w.world.updateSingleAabb(r.object.get());
    r.boundsFresh = true;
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
    const Transform& t = *r.transform;
    const bool trigger = r.collider != nullptr && r.collider->isTrigger();
    const BodyMotion motion = MotionOf(r);
    const int layer = r.owner->layer();
    ShapeFit fit = FitRecordShape(r, t);

    const bool freshObject = r.object == nullptr || (r.rigid() != nullptr) != (r.body != nullptr);
    // Bullet keeps an object's broad phase entry and pairs by its flags and layer: changing them
    // means taking it out and putting it back.
    const bool readd = !r.inWorld() || freshObject || fit.newShape || trigger != r.trigger ||
                       motion != r.motion || layer != r.layer;
    if (readd) {
        w.RemoveFromWorld(r);
    }
    if (freshObject) {
        MakeBulletObject(r);
        fit.changed = true;
    }
    if (fit.changed) {
        r.object->setCollisionShape(r.shape.get());
        NoteShapeBounds(r);
    }
    int flags = r.object->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= motion == BodyMotion::Static
                 ? btCollisionObject::CF_STATIC_OBJECT
                 : (motion == BodyMotion::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
    flags |= trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    r.object->setCollisionFlags(flags);
    const bool kinematicChanged = (motion == BodyMotion::Kinematic) != r.kinematic();
    r.trigger = trigger;
    r.motion = motion;
    r.layer = layer;
    HandBodyTerms(r, fit.changed || kinematicChanged, freshObject);
    if (fit.poseChanged || freshObject) {
        Repose(r, freshObject || kinematicChanged, fit.changed);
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
        w.Adopt(w.Record(slot), collider.gameObject());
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
        w.Adopt(*r, body.gameObject());
    }
    body.worldSlot_ = r->slot;
    Sync(*r);
    if (body.pending_) {
        w.ListForces(*r);
    }
}

void PhysicsWorld::MotionVelocity(const RigidBody& body, Vec3& linear, Vec3& angular) const {
    linear = body.velocity_;
    angular = body.angularVelocity_;
    const ColliderRecord* r = impl_->Live(body.worldSlot_);
    if (r == nullptr || r->rigid() == nullptr || r->body != &body) {
        return;
    }
    btVector3 lin;
    btVector3 ang;
    if (r->quiet() && impl_->MeasuredMotion(*r, lin, ang)) {
        linear = FromBt(lin);
        angular = FromBt(ang);
    } else if (r->leftMeasured) {
        linear = FromBt(r->leftWithLinear);
        angular = FromBt(r->leftWithAngular);
    }
    // Otherwise the velocity is the one stored: set by hand, or written back by the last step.
}

void PhysicsWorld::MotionSettled(const RigidBody& body) {
    if (ColliderRecord* r = impl_->Live(body.worldSlot_); r != nullptr && r->body == &body) {
        r->measuredFrom = impl_->motionSteps;  // measured again from the next moving step
        r->leftMeasured = false;
    }
}

void PhysicsWorld::SettleVelocity(RigidBody& body) const {
    MotionVelocity(body, body.velocity_, body.angularVelocity_);
}

void PhysicsWorld::FieldsChanged(int32_t slot) {
    if (ColliderRecord* r = impl_->Live(slot)) {
        impl_->Mark(*r, kStateDirty);
    }
}

void PhysicsWorld::ForcesDue(const RigidBody& body) {
    if (ColliderRecord* r = impl_->Live(body.worldSlot_); r != nullptr && r->body == &body) {
        impl_->ListForces(*r);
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
    Impl& w = *impl_;
    ColliderRecord* r = w.Live(body.worldSlot_);
    if (r == nullptr || r->object == nullptr) {
        return;
    }
    if (r->quiet()) {
        // Nothing pairs with it, so only queries need its new place: where its object stands, a
        // cell change at most. Its shape's pose is worked out when a query or the next step needs it.
        w.MovedInGrid(*r);
        return;
    }
    w.TakePose(*r, false);
    if (r->inWorld()) {
        w.world.updateSingleAabb(r->object.get());
        r->boundsFresh = true;
    }
}

void PhysicsWorld::ApplyPending(ColliderRecord& r) {
    RigidBody* body = r.body;
    btRigidBody* rb = r.rigid();
    if (body == nullptr || rb == nullptr || (!r.dynamic() && !body->pending_)) {
        return;  // nothing was asked of a body that does not fly
    }
    if (r.dynamic() && r.inWorld()) {
        r.atRest = false;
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

void PhysicsWorld::WriteBack(ColliderRecord& r) {
    btRigidBody* rb = r.rigid();
    if (r.body == nullptr || rb == nullptr || !r.inWorld()) {
        return;
    }
    r.leftMeasured = false;  // the stepped world measured it
    r.body->velocity_ = FromBt(rb->getLinearVelocity());
    r.body->angularVelocity_ = FromBt(rb->getAngularVelocity());
    if (!r.dynamic()) {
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
        r.steppedReachKnown = false;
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
        if (r.inWorld()) {
            w.RemoveFromWorld(r);
            w.AddToWorld(r);
        }
    }
    w.resorting = false;
}

void PhysicsWorld::SyncChanged() {
    Impl& w = *impl_;
    // Quiet colliders that only moved: a fresh pose and a cell, nothing Bullet sees.
    for (const int32_t slot : w.dirtyQuiet) {
        ColliderRecord* r = w.Live(slot);
        if (r == nullptr || (r->dirty & kListedQuiet) == 0) {
            continue;
        }
        r->dirty &= static_cast<uint8_t>(~kListedQuiet);
        if ((r->dirty & kListedInOrder) != 0) {
            continue;  // something else changed too: synced in full below
        }
        if (!r->quiet() || !RePoseInGrid(*r)) {
            w.Mark(*r, kStateDirty);
            continue;
        }
        r->dirty = 0;
    }
    w.dirtyQuiet.clear();
    // Children of moved parents are not told: every step looks at their chain's version. Out of
    // the world, a pose waits for the change that brings the collider back.
    for (const int32_t slot : w.polled) {
        ColliderRecord& r = w.Record(slot);
        if ((r.dirty & kListedInOrder) == 0 && r.inWorld() && PoseBehind(r)) {
            w.Mark(r, kStateDirty);
        }
    }
    // A body moved through the physics API has its pose already: only other changes are left.
    std::erase_if(w.dirtyInOrder, [&w](int32_t slot) {
        ColliderRecord* r = w.Live(slot);
        if (r == nullptr || (r->dirty & kListedInOrder) == 0) {
            return true;  // gone, or a stale entry of a reused slot
        }
        if (r->dirty == (kMovedDirty | kListedInOrder) && (!r->inWorld() || !PoseBehind(*r))) {
            r->dirty = 0;
            return true;
        }
        return false;
    });
    if (w.dirtyInOrder.size() > 1) {
        std::sort(w.dirtyInOrder.begin(), w.dirtyInOrder.end(),
                  [&w](int32_t a, int32_t b) { return w.Record(a).rank < w.Record(b).rank; });
    }
    for (const int32_t slot : w.dirtyInOrder) {
        ColliderRecord* r = w.Live(slot);
        if (r == nullptr || (r->dirty & kListedInOrder) == 0) {
            continue;  // a second entry of a record already synced
        }
        r->dirty = 0;
        Sync(*r);
        w.KeepPolled(*r);
    }
    w.dirtyInOrder.clear();
}

bool PhysicsWorld::PoseBehind(const ColliderRecord& r) {
    const Transform& t = *r.transform;
    return !r.poseKnown || r.poseBehind || t.version() != r.transformVersion ||
           (t.parent() != nullptr && t.hierarchyVersion() != r.hierarchyVersion);
}

bool PhysicsWorld::RePoseInGrid(ColliderRecord& r) {
    const Transform& t = *r.transform;
    if (!r.poseKnown || t.parent() != nullptr || t.lossyScale() != r.scale) {
        return false;  // its shape or its place in a hierarchy changes: the full sync sees to it
    }
    if (t.version() != r.transformVersion || r.poseBehind) {
        // A move through the physics API filed it by this position already (MovedInGrid); only
        // its reach and the bounds it covers follow the pose.
        const Vec3 filed = r.position;
        impl_->TakePose(r, false);
        if (r.position == filed) {
            impl_->grid.Reposed(r);
        } else {
            impl_->grid.Update(r);
        }
    }
    return true;
}

void PhysicsWorld::ApplyDueForces() {
    Impl& w = *impl_;
    // Bodies that fly take their forces (and settle their velocities) every step; the rest only
    // when something was asked of them.
    for (const int32_t slot : w.steppedBodies) {
        ColliderRecord& r = w.Record(slot);
        if (r.dynamic()) {
            r.forcesListed = false;
            ApplyPending(r);
        }
    }
    for (const int32_t slot : w.forcesDue) {
        if (ColliderRecord* r = w.Live(slot); r != nullptr && r->forcesListed) {
            r->forcesListed = false;
            ApplyPending(*r);
        }
    }
    w.forcesDue.clear();
}

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    RefilterOnMatrixChange();
    if (w.resortPending || w.QuietLayersNow() != w.quietLayers) {
        w.Resort();  // a layer came into or went out of use
    }
    SyncChanged();
    if (dt > 0.0f) {
        ApplyDueForces();
    }
    w.layerChangesSeen = GameObject::LayerChanges();
    w.ReserveForStep();
    w.triggers.BeginStep();  // trigger pairs' algorithms note what touches during the step
    if (dt > 0.0f) {
        w.world.stepSimulation(dt, 0, dt);
        w.world.ForgetRestOfTouched();
        ++w.motionSteps;
        w.lastStepDt = dt;
        for (const int32_t slot : w.steppedBodies) {
            WriteBack(w.Record(slot));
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
