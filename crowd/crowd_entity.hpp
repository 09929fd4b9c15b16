#pragma once
// One crowd member: a small figure standing free in the city, waiting in a dome, or following a
// leader. It is passive: its leader (or the prop it carries) moves it; it holds its state,
// switches its animations, answers the body poses of lifting and throwing, and joins a leader
// when claimed.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class AnimationController;
class CrowdLeader;
class Renderer;
class RigidBody;
class Transform;

class CrowdEntity : public Component {
    LR_COMPONENT(CrowdEntity)
public:
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    bool WantsSteps() const override { return false; }

    // Queues this member to join newLeader as a new member, unless it already has a leader.
    void ClaimGuy(CrowdLeader* newLeader);
    // Run or idle; does nothing when already in that state.
    void ToggleRun(bool on);
    // Carrying pose on or off.
    void ToggleCarry(bool on);
    // Body poses, t clamped to [0, 1]: normal -> squashed -> stretched -> normal.
    Vec3 SquashScale(float t) const;
    Vec3 StretchScale(float t) const;
    Vec3 RecoverScale(float t) const;

    // Moves the member: through its rigid body when it has one, else its transform.
    void MoveTo(const Vec3& position);

    // What a leader's steering reads of every member every frame, first.
    bool running = false;
    bool carrying = false;

private:
    Ref<RigidBody> rb_;  // looked up at creation

public:
    Ref<Transform> visual;
    Ref<Renderer> render;
    Ref<CrowdLeader> leader;  // set when the leader applies the queued join; never cleared
    Ref<AnimationController> animCtrl;
    Vec2 animSpeedLimits{1.0f, 1.0f};
    float gracePeriod = 0.0f;
    bool payWall = false;  // held in a purchase dome: not claimed in passing, joins silently
    Vec3 squashScale{2.0f, 0.5f, 2.0f};
    Vec3 stretchScale{0.5f, 2.0f, 0.5f};
};

}  // namespace lr
