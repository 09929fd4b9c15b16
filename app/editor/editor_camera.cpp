/*
 * Keeps the view as a target, two angles and a distance, and works out the eye and axes from them
 * at each call, so no derived value can go stale. The moving methods change those values, and
 * RayThrough reads them to turn a pixel into a picking ray.
 */
#include "app/editor/editor_camera.hpp"

#include <algorithm>
#include <cmath>

namespace lr::editor {

Vec3 EditorCamera::forward() const {
    // Yaw 0 looks along +z; pitch > 0 looks down on the target from above.
    const float yaw = yaw_ * kDegToRad;
    const float pitch = pitch_ * kDegToRad;
    return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

// Leaves pitch out, so it stays level and of unit length even when looking steeply down.
Vec3 EditorCamera::right() const {
    const float yaw = yaw_ * kDegToRad;
    return {std::cos(yaw), 0.0f, -std::sin(yaw)};
}

Vec3 EditorCamera::up() const {
    return Cross(forward(), right());
}

Vec3 EditorCamera::eye() const {
    return target_ - forward() * distance_;
}

void EditorCamera::Orbit(float yawDegrees, float pitchDegrees) {
    // fmod keeps the sign: yaw 10 turned by -30 gives -20, which becomes 340.
    yaw_ = std::fmod(yaw_ + yawDegrees, 360.0f);
    if (yaw_ < 0.0f) {
        yaw_ += 360.0f;
    }
    pitch_ = std::clamp(pitch_ + pitchDegrees, kMinPitch, kMaxPitch);
}

void EditorCamera::Pan(float dx, float dy) {
    // A view height spans 2 d tan(fov / 2) at the target's depth.
    const float span = 2.0f * distance_ * std::tan(fieldOfView * 0.5f * kDegToRad);
    // The target moves against a drag to the right, so the picture follows the pointer.
    target_ = target_ - right() * (dx * span) + up() * (dy * span);
}

void EditorCamera::Zoom(float steps) {
    distance_ = std::clamp(distance_ * std::pow(0.9f, steps), kMinDistance, kMaxDistance);
}

void EditorCamera::Frame(const Bounds& box, float aspect) {
    const float radius = std::max(0.5f * box.Size().Length(), kMinDistance);
    const float tanUp = std::tan(fieldOfView * 0.5f * kDegToRad);
    const float tanHalf = std::min(tanUp, tanUp * std::max(aspect, 0.05f));
    // The sphere round the box fits where it touches the narrower side of the view.
    target_ = box.Center();
    // A sphere touches the view's edge at radius / sin(half angle); the 1.15 leaves a margin.
    // Radius 10 in a square 50 degree view gives about 23.7, then 27.2.
    distance_ = std::clamp(radius / std::sin(std::atan(tanHalf)) * 1.15f, kMinDistance, kMaxDistance);
}

void EditorCamera::LookAt(const Vec3& target, float yawDegrees, float pitchDegrees, float distance) {
    target_ = target;
    // Orbit adds to the angles, so starting from zero makes them absolute while still wrapping and
    // clamping them.
    yaw_ = 0.0f;
    pitch_ = 0.0f;
    Orbit(yawDegrees, pitchDegrees);
    distance_ = std::clamp(distance, kMinDistance, kMaxDistance);
}

Ray EditorCamera::RayThrough(float x, float y, float width, float height) const {
    const float w = std::max(width, 1.0f);
    const float h = std::max(height, 1.0f);
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    const float ndcX = 2.0f * x / w - 1.0f;
    const float ndcY = 1.0f - 2.0f * y / h;
    const Vec3 direction = forward() + right() * (ndcX * tanHalf * (w / h)) + up() * (ndcY * tanHalf);
    return {eye(), Normalized(direction)};
}

}  // namespace lr::editor
