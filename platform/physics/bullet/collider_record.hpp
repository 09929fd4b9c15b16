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

// Which set a record is in: outside the world (disabled, inactive, or between states), in Bullet's
// stepped world (whatever can pair), or in the quiet grid (colliders that can never pair, kept for
// queries only; see QuietGrid).
enum class RecordHome : uint8_t { Outside, Stepped, Quiet };

// The motion a record was handed to Bullet with: no body, a body the game moves, a body that flies.
enum class BodyMotion : uint8_t { Static, Kinematic, Dynamic };

// Why a record waits in the step's lists (ColliderRecord::dirty), and which lists hold it.
inline constexpr uint8_t kMovedDirty = 1;  // its transform changed
inline constexpr uint8_t kStateDirty = 2;  // a field, its object's layer or activation changed
inline constexpr uint8_t kListedInOrder = 4;
inline constexpr uint8_t kListedQuiet = 8;

// Laid out by use: the first three cache lines hold everything the step's check of an unchanged
// record and a quiet collider's move read, the rest what only changes and queries need. A step
// walks thousands of records, so every line it need not touch is one less miss per figure.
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

    // The set it is in and what Bullet was last handed.
    RecordHome home = RecordHome::Outside;
    BodyMotion motion = BodyMotion::Static;
    bool trigger = false;
    bool placeholder = false;  // the shape stands in for a missing collider
    bool poseKnown = false;
    // The broad phase holds this object's bounds as refitted at its current pose (since it last
    // moved), so the step need not compute a kinematic body's bounds again.
    bool boundsFresh = false;
    bool gridLarge = false;  // in the quiet grid's list of large colliders rather than a cell
    // The sets of work for the next step it is in (PhysicsWorld::Impl's lists), and why.
    uint8_t dirty = 0;
    bool forcesListed = false;
    bool leftMeasured = false;  // leftWithLinear/Angular hold its velocity (see below)
    BoundsRule boundsRule = BoundsRule::AskShape;
    float mass = 0.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    Vec3 center{};
    Vec3 dims{};  // box: size; sphere: (radius); capsule: (radius, height, direction)
    Vec3 gravity{};
    uint64_t transformVersion = 0;
    uint64_t hierarchyVersion = 0;  // of the transform's parent chain, when the pose was last taken
    Vec3 position{};                // world pose of the object when last synced
    Quat rotation{};
    Vec3 origin{};  // where the shape's centre was put with that pose: the Bullet object's origin
    uint32_t queryStamp = 0;
    uint64_t rank = 0;             // when the record was made: the order changes reach Bullet in
    int32_t nextOnTransform = -1;  // the next record on the same transform (Transform::watchTag)
    int32_t polledIndex = -1;      // in PhysicsWorld::Impl::polled
    int32_t steppedIndex = -1;     // in PhysicsWorld::Impl::steppedBodies
    int32_t rayEntry = -1;         // its object's entry in the ray index, while that is fresh

    // The shape's bounds at the identity pose are centre -/+ localExtent; see BoundsRule.
    btVector3 localExtent{0, 0, 0};
    float extentLength = 0.0f;  // localExtent.length(), which every pose of a quiet collider asks

    // In the quiet grid: the cell and its list, and how far the shape reaches from `position`,
    // the point the grid files it by.
    int32_t gridCell = -1;
    float gridReach = 0.0f;
    Vec3 shapeOffset{};  // from position to the shape's centre, as last posed
    ColliderRecord* gridPrev = nullptr;
    ColliderRecord* gridNext = nullptr;
    // A quiet collider moved since its pose was taken: the grid knows where its object stands, and
    // a query works its shape's pose out from the transform (kept for the next query while the
    // transform's chain is unchanged); the next step takes it.
    bool poseBehind = false;
    uint64_t queryVersion = ~uint64_t{0};
    btTransform queryPose = btTransform::getIdentity();

    // A quiet kinematic body's motion, kept here since no Bullet world steps it: the pose it had
    // before its current one (rotation and origin above) and the one before that, each with the
    // count of moving steps from which it stood (see PhysicsWorld::Impl::motionSteps). The pose at
    // any step is the newest of the three that stood by then; the velocity is measured from the
    // last two steps' poses, and only when asked for.
    struct StepPose {
        Quat rotation;
        Vec3 origin;
        uint32_t from = 0;
    };
    StepPose motionTo;
    StepPose motionFrom;
    uint32_t poseStep = 0;      // the moving step from which the current pose stands
    uint32_t measuredFrom = 0;  // the velocity is measured once more moving steps than this ran
    // The velocity measured as the body left the grid, until the stepped world measures it.
    btVector3 leftWithLinear{0, 0, 0};
    btVector3 leftWithAngular{0, 0, 0};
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
    // A kinematic body measured standing still (see GameDynamicsWorld::saveKinematicState), and
    // nothing written to its Bullet object since: anything that sets its pose or velocity clears it.
    bool atRest = false;
    // How far the shape reaches from the object's position (PhysicsWorld::ShapeReach) while the
    // record is in the stepped world, worked out once per pose and shape.
    mutable bool steppedReachKnown = false;
    mutable float steppedReach = 0.0f;

    bool hasBody() const { return body != nullptr; }
    bool inWorld() const { return home != RecordHome::Outside; }
    bool quiet() const { return home == RecordHome::Quiet; }
    bool kinematic() const { return motion == BodyMotion::Kinematic; }
    bool dynamic() const { return motion == BodyMotion::Dynamic; }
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

// The collider's pose as the world last took it: built from the record's rotation and origin, the
// same bits every time. A quiet collider's Bullet object is given it only when it leaves the grid.
inline btTransform PoseOf(const ColliderRecord& r) {
    return btTransform(ToBt(r.rotation), ToBt(r.origin));
}

inline ColliderRecord* RecordOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<ColliderRecord*>(object->getUserPointer()) : nullptr;
}

}  // namespace lr
