/*
 * Keeps an agent's settings and the state of its current path request, while NavWorld holds the
 * registered agents and carries out warps. Setting or resetting a destination only changes fields
 * here; neither call plans a path itself.
 */
#include "platform/nav/nav_mesh_agent.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_world.hpp"

namespace lr {

void NavMeshAgent::VisitFields(FieldVisitor& v) {
    Visit(v, "speed", speed, InRange(0.0, 1000.0));
    Visit(v, "angularSpeed", angularSpeed, InRange(0.0, 100000.0));
    Visit(v, "acceleration", acceleration, InRange(0.0, 100000.0));
    Visit(v, "radius", radius, InRange(0.0, 100.0));
    Visit(v, "height", height, Positive());
    Visit(v, "stoppingDistance", stoppingDistance, InRange(0.0, 1000.0));
    Visit(v, "baseOffset", baseOffset);
    Visit(v, "updateRotation", updateRotation);
}

void NavMeshAgent::Awake() {
    if (!gameObject().isPrototype()) {
        NavWorld::Of(context()).Register(*this);
    }
}

void NavMeshAgent::OnDestroy() {
    // During shutdown the service may already be gone (or never made): nothing to leave then.
    if (context().HasStatics<NavWorld>()) {
        NavWorld::Of(context()).Unregister(*this);
    }
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    // A refused call returns before any field changes, so an earlier destination stays in force.
    if (!IsActiveAndEnabled() || !NavWorld::Of(context()).HasMesh()) {
        return false;
    }
    destination_ = target;
    hasDestination_ = true;
    pathPending_ = true;
    // Infinity exceeds any finite stopping distance, so comparing the two can't suggest arrival
    // while the path is pending.
    remainingDistance_ = std::numeric_limits<float>::infinity();
    return true;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    return NavWorld::Of(context()).WarpAgent(*this, position);
}

// Leaves destination_ at its old value, which counts only while hasDestination_ is true.
void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    pathPending_ = false;
    hasPath_ = false;
    remainingDistance_ = std::numeric_limits<float>::infinity();
    pathStatus_ = NavPathStatus::PathInvalid;
}

}  // namespace lr
