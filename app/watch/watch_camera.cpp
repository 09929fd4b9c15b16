#include "app/watch/watch_camera.hpp"

#include <algorithm>
#include <cmath>

namespace lr::app {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Forward of the city view: tilted down as steeply as the game's camera, never flatter than 45
// degrees so the far blocks do not hide behind the near ones.
Vec3 OverviewForward(const Vec3& gameForward) {
    Vec3 flat{gameForward.x, 0.0f, gameForward.z};
    flat = flat.SqrLength() > 1e-8f ? Normalized(flat) : Vec3{0.0f, 0.0f, 1.0f};
    const float down = std::max(std::asin(std::clamp(-gameForward.y, -1.0f, 1.0f)), 45.0f * kDegrees);
    return Normalized(flat * std::cos(down) + Vec3{0.0f, -std::sin(down), 0.0f});
}

}  // namespace

ViewPose OverviewPose(const Vec3& boundsMin, const Vec3& boundsMax, const Vec3& forward, float fieldOfView,
                      float aspect, float zoom, const Vec2& pan) {
    const Vec3 centre = (boundsMin + boundsMax) * 0.5f + Vec3{pan.x, 0.0f, pan.y};
    const Vec3 f = Normalized(forward);
    const Vec3 right = Normalized(Cross(Vec3{0.0f, 1.0f, 0.0f}, f));
    const Vec3 up = Cross(f, right);
    const float tanY = std::tan(0.5f * fieldOfView * kDegrees);
    const float tanX = tanY * std::max(0.1f, aspect);
    // Back from the centre along the view until every corner of the box is inside it: a corner
    // at depth d, r across and u up is seen once (distance + d) x tan covers both |r| and |u|.
    float distance = 1.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) != 0 ? boundsMax.x : boundsMin.x,
                     (corner & 2) != 0 ? boundsMax.y : boundsMin.y,
                     (corner & 4) != 0 ? boundsMax.z : boundsMin.z};
        const Vec3 q = p - (boundsMin + boundsMax) * 0.5f;
        const float d = Dot(q, f);
        distance = std::max({distance, std::abs(Dot(q, right)) / tanX - d, std::abs(Dot(q, up)) / tanY - d});
    }
    constexpr float kMargin = 1.08f;
    distance = distance * kMargin / std::max(0.01f, zoom);
    ViewPose pose;
    pose.forward = f;
    pose.eye = centre - f * distance;
    pose.fieldOfView = fieldOfView;
    return pose;
}

void WatchCamera::BeginGlide() {
    from_ = pose_;
    glide_ = 0.0f;
}

void WatchCamera::Follow(int player) {
    if (mode_ != Mode::Follow || followed_ != player) {
        BeginGlide();
    }
    mode_ = Mode::Follow;
    followed_ = player;
}

void WatchCamera::ShowOverview() {
    if (mode_ != Mode::Overview) {
        BeginGlide();
    }
    mode_ = Mode::Overview;
}

void WatchCamera::Pan(const Vec2& metres) {
    if (mode_ == Mode::Overview) {
        pan_ = {pan_.x + metres.x, pan_.y + metres.y};
    }
}

void WatchCamera::Zoom(float factor) {
    if (mode_ == Mode::Overview && factor > 0.0f) {
        zoom_ = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
    }
}

ViewPose WatchCamera::Target(const Scene& s) const {
    if (mode_ == Mode::Overview) {
        return OverviewPose(s.boundsMin, s.boundsMax, OverviewForward(s.game.forward), s.game.fieldOfView,
                            s.aspect, zoom_, pan_);
    }
    if (!s.hasFollowed || s.followedIsGameTarget) {
        return s.game;  // exactly what the player sees
    }
    // The game camera's view, moved over the followed leader.
    ViewPose pose = s.game;
    pose.eye = s.followed + (s.game.eye - s.gameTarget);
    return pose;
}

ViewPose WatchCamera::Update(const Scene& scene, float seconds) {
    const ViewPose target = Target(scene);
    if (snap_) {
        snap_ = false;
        glide_ = 1.0f;
    }
    glide_ = std::min(1.0f, glide_ + std::max(0.0f, seconds) / kGlideSeconds);
    showsGame_ =
        glide_ >= 1.0f && mode_ == Mode::Follow && (!scene.hasFollowed || scene.followedIsGameTarget);
    if (glide_ >= 1.0f) {
        pose_ = target;
        return pose_;
    }
    const float w = glide_ * glide_ * (3.0f - 2.0f * glide_);  // eases in and out
    pose_.eye = Lerp(from_.eye, target.eye, w);
    const Vec3 forward = Lerp(from_.forward, target.forward, w);
    pose_.forward = forward.SqrLength() > 1e-8f ? Normalized(forward) : target.forward;
    pose_.up = target.up;
    pose_.fieldOfView = from_.fieldOfView + (target.fieldOfView - from_.fieldOfView) * w;
    return pose_;
}

}  // namespace lr::app
