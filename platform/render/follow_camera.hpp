#pragma once
// A camera rig that trails a target at a follow offset (world axes) and looks at it. It moves its
// own object once a frame, after every late step, so offsets set during the late steps show in
// the same frame. Damping is the time constant of the catch-up in seconds: 0 sticks to the target.
// The first placement snaps, so a level never opens with the camera gliding in.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class GameObject;

class FollowCamera final : public Component {
    LR_COMPONENT(FollowCamera)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void Awake() override;

    // Where the rig wants to be now: the target's position plus the follow offset.
    Vec3 DesiredPosition() const;
    // Moves towards the desired position over dt seconds (called by the rig's frame hook).
    void Follow(float dt);
    // Jumps to the desired position at once.
    void SnapToTarget();

    Ref<GameObject> target;
    Vec3 followOffset{0.0f, 18.0f, -12.0f};
    float damping = 0.0f;
    bool lookAtTarget = true;

private:
    void Place(const Vec3& position);

    bool placed_ = false;
};

}  // namespace lr
