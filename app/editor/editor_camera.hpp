#pragma once
// The editor's own camera, apart from the level's: it orbits a point of interest, pans across the
// view, zooms towards the point and frames a box (the selection) so it fills the view. It also
// turns a point of the view into a ray into the level, for picking.
#include "app/editor/object_bounds.hpp"
#include "platform/core/math.hpp"

namespace lr::editor {

class EditorCamera {
public:
    static constexpr float kMinDistance = 0.5f;
    static constexpr float kMaxDistance = 2000.0f;
    static constexpr float kMinPitch = -89.0f;
    static constexpr float kMaxPitch = 89.0f;

    float fieldOfView = 50.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 3000.0f;

    const Vec3& target() const { return target_; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float distance() const { return distance_; }
    Vec3 eye() const;
    Vec3 forward() const;  // unit, from the eye towards the target
    Vec3 right() const;    // unit, level with the ground
    Vec3 up() const;

    // Turns about the target: yaw about the vertical (degrees, wrapping), pitch above the ground
    // (held short of straight up or down).
    void Orbit(float yawDegrees, float pitchDegrees);
    // Moves the target and the eye together by a drag of (dx, dy) view heights (a drag across the
    // whole view moves the picture with the pointer at the target's depth).
    void Pan(float dx, float dy);
    // Steps towards the target (steps > 0) or away; each step is a tenth of the distance.
    void Zoom(float steps);
    // Looks at the middle of the box from far enough that the whole box shows in a view of that
    // width / height (a narrow view sees less across than up and down).
    void Frame(const Bounds& box, float aspect = 1.0f);
    void LookAt(const Vec3& target, float yawDegrees, float pitchDegrees, float distance);

    // The ray through a point of a view of width x height pixels (origin top-left).
    Ray RayThrough(float x, float y, float width, float height) const;

private:
    Vec3 target_{};
    float yaw_ = 45.0f;
    float pitch_ = 45.0f;
    float distance_ = 60.0f;
};

}  // namespace lr::editor
