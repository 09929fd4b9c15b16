#pragma once
// Engine-internal: the world's record of one collider (or of a rigid body without a collider) and
// the Bullet object that stands for it. Never included by game code.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "platform/core/math.hpp"
#include "platform/physics/collider.hpp"

namespace lr {

// How a collider's bounds follow from its pose without asking the shape, in the same arithmetic
// as the shape itself: a sphere's are its centre -/+ its radius whatever the turn; a box's and a
// capsule's are its centre -/+ the local extent taken through the absolute rotation.
enum class BoundsRule : uint8_t { AskShape, Sphere, Turned };

class GameObject;
class RigidBody;
class Transform;

// Laid out by use: the first three cache lines hold everything the step's check of an unchanged
// record and a quiet collider's move read, the fourth the quiet tree's bounds, the rest what only
// changes and queries need. A step walks thousands of records, so every line it need not touch
// is one less miss per figure.
struct alignas(64) ColliderRecord {
    // Line 0: who the record stands for and the Bullet object.
    Collider* collider = nullptr;  // nullptr for a body that has no collider of its own
    RigidBody* body = nullptr;     // the body whose shape this collider is, if any
    GameObject* owner = nullptr;   // the object of both
    Transform* transform = nullptr;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when body is set
    // object as a rigid body (nullptr for a plain collision object), kept at hand so the step's
    // checks need not read the Bullet object.
    btRigidBody* rigidObject = nullptr;
    int32_t slot = -1;
    uint32_t generation = 0;
    int layer = 0;
    ColliderShape shapeKind = ColliderShape::Box;

    // State as last handed to Bullet.
    bool inWorld = false;
    bool trigger = false;
    bool kinematic = false;
    bool dynamic = false;  // has a body that is not kinematic
    bool poseKnown = false;
    bool placeholder = false;  // the shape stands in for a missing collider
    // In the never-stepped world (see PhysicsWorld::Impl::WorldOf). A kinematic body there keeps
    // the pose it had at the step before last, so its velocity can be measured when asked for.
    bool quiet = false;
    bool movePending = false;    // moved since Bullet last had its pose (quiet world only)
    bool posedSinceStep = true;  // handed a pose since the last step
    bool standingStill = false;  // motionFrom, motionTo and the pose now are one
    // The broad phase holds this object's bounds as refitted at its current pose (since it last
    // moved), so the step need not compute a kinematic body's bounds again.
    bool boundsFresh = false;
    bool heldKnown = false;  // heldMin and heldMax are the quiet tree's bounds for this collider
    // A quiet collider's move is kept in the record (rotation, origin) and handed to its Bullet
    // object only when a query tests it exactly or it leaves the quiet world (HandPoseToBullet).
    bool bulletPoseBehind = false;
    BoundsRule boundsRule = BoundsRule::AskShape;
    float mass = 0.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    Vec3 center{};
    Vec3 dims{};  // box: size; sphere: (radius); capsule: (radius, height, direction)
    Vec3 gravity{};
    btScalar motionStep = 0;
    uint64_t transformVersion = 0;
    uint64_t hierarchyVersion = 0;  // of the transform's parent chain, when the pose was last taken
    Vec3 position{};                // world pose of the object when last synced
    Quat rotation{};
    Vec3 origin{};  // where the shape's centre was put with that pose: the Bullet object's origin
    uint32_t queryStamp = 0;

    // The shape's bounds at the identity pose are centre -/+ localExtent; see BoundsRule.
    btVector3 localExtent{0, 0, 0};
    // The bounds the quiet tree holds for the collider, stretched along its motion; a move that
    // stays inside them need not be handed to the tree.
    btVector3 heldMin{0, 0, 0};
    btVector3 heldMax{0, 0, 0};

    // A quiet kinematic body's last measured motion: its pose at the step before last and at the
    // last step. The stepped world keeps the latter in the body itself.
    btTransform motionFrom = btTransform::getIdentity();
    btTransform motionTo = btTransform::getIdentity();
    Vec3 scale{1.0f, 1.0f, 1.0f};
    uint64_t order = 0;  // when it joined the world: the documented order of sphere overlaps
    std::unique_ptr<btCollisionShape> shape;

    // The last turn measured for a kinematic body: the rotation it came from and went to, the step
    // and the angular velocity that made.
    btMatrix3x3 turnFrom = btMatrix3x3::getIdentity();
    btMatrix3x3 turnTo = btMatrix3x3::getIdentity();
    btVector3 turn{0, 0, 0};
    btScalar turnStep = 0;
    bool turnKnown = false;

    bool hasBody() const { return body != nullptr; }
    // Records of objects not yet (or no longer) in the world have no Bullet object.
    btRigidBody* rigid() const { return rigidObject; }
};

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}

// The Bullet object's pose as the world last set it: built from the record's rotation and
// origin, the same bits every time.
inline btTransform PoseOf(const ColliderRecord& r) {
    return btTransform(ToBt(r.rotation), ToBt(r.origin));
}

// Brings the Bullet object's pose up to the record's before anything reads it there.
inline void HandPoseToBullet(ColliderRecord& r) {
    if (r.bulletPoseBehind) {
        r.object->setWorldTransform(PoseOf(r));
        r.bulletPoseBehind = false;
    }
}

inline ColliderRecord* RecordOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<ColliderRecord*>(object->getUserPointer()) : nullptr;
}

}  // namespace lr
