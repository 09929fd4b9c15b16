#pragma once
// Walks its object over the navigation mesh to a destination, avoiding the other agents. The
// navigation service plans the path in the next navigation step and moves the object there each
// frame (position on the mesh, heading along the direction of travel). Disabling the component
// stops it and drops its path.
#include <limits>

#include "platform/core/component.hpp"
#include "platform/nav/nav_types.hpp"

namespace lr {

class NavMeshAgent final : public Component {
    LR_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;           // metres per second
    float angularSpeed = 120.0f;  // degrees per second of turning towards the direction of travel
    float acceleration = 8.0f;    // metres per second squared
    float radius = 0.5f;
    float height = 2.0f;
    float stoppingDistance = 0.0f;  // brakes once the rest of the path is this short
    float baseOffset = 0.0f;        // the object's height above the mesh
    bool updateRotation = true;     // turns the object to face where it is going

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    bool WantsSteps() const override { return false; }

    // Starts planning a path to the point; false (and nothing changes) while the agent is disabled
    // or there is no navigation mesh.
    bool SetDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    // Length of the rest of the path; positive infinity until the path to the latest destination
    // has been planned, and while there is no path.
    float remainingDistance() const { return remainingDistance_; }
    NavPathStatus pathStatus() const { return pathStatus_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return pathPending_; }
    // Moves the agent to the mesh point nearest the position at once, keeping its destination.
    bool Warp(const Vec3& position);
    // Drops the path; the agent slows to a stop.
    void ResetPath();
    const Vec3& velocity() const { return velocity_; }
    bool isOnNavMesh() const { return onNavMesh_; }

private:
    friend class NavWorld;
    Vec3 destination_{};
    Vec3 velocity_{};
    float remainingDistance_ = std::numeric_limits<float>::infinity();
    NavPathStatus pathStatus_ = NavPathStatus::PathInvalid;
    bool hasDestination_ = false;
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool onNavMesh_ = false;
};

}  // namespace lr
