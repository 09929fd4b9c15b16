// The watch camera: the human's view is the game camera's own, another leader is seen from the same
// angle, a switch glides and then sticks exactly, and the overview shows the whole city whatever the
// window's shape.
#include "app/watch/watch_camera.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lr::app {
namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

WatchCamera::Scene GameScene() {
    WatchCamera::Scene s;
    s.gameTarget = {4.0f, 0.0f, -2.0f};
    s.game.eye = s.gameTarget + Vec3{0.0f, 18.0f, -12.0f};
    s.game.forward = Normalized(Vec3{0.0f, -18.0f, 12.0f});
    s.game.fieldOfView = 50.0f;
    s.hasFollowed = true;
    s.followed = s.gameTarget;
    s.followedIsGameTarget = true;
    s.boundsMin = {-40.0f, 0.0f, -30.0f};
    s.boundsMax = {40.0f, 1.0f, 30.0f};
    return s;
}

void ExpectSamePose(const ViewPose& a, const ViewPose& b) {
    EXPECT_EQ(a.eye.x, b.eye.x);
    EXPECT_EQ(a.eye.y, b.eye.y);
    EXPECT_EQ(a.eye.z, b.eye.z);
    EXPECT_EQ(a.forward.x, b.forward.x);
    EXPECT_EQ(a.forward.y, b.forward.y);
    EXPECT_EQ(a.forward.z, b.forward.z);
    EXPECT_EQ(a.fieldOfView, b.fieldOfView);
}

TEST(WatchCamera, TheHumansViewIsTheGameCamerasOwnAndAnotherLeaderIsSeenAlike) {
    WatchCamera camera;
    WatchCamera::Scene s = GameScene();
    ExpectSamePose(camera.Update(s, 1.0f / 60.0f), s.game);
    EXPECT_TRUE(camera.showsGameCamera());

    // Another leader, once the glide is over: the same angle and distance, over that leader.
    camera.Follow(3);
    s.followed = {-10.0f, 0.5f, 7.0f};
    s.followedIsGameTarget = false;
    camera.Update(s, WatchCamera::kGlideSeconds);
    const ViewPose other = camera.Update(s, 1.0f / 60.0f);
    EXPECT_FALSE(camera.showsGameCamera());
    const Vec3 offset = other.eye - s.followed;
    EXPECT_NEAR(offset.x, 0.0f, 1e-4f);
    EXPECT_NEAR(offset.y, 18.0f, 1e-4f);
    EXPECT_NEAR(offset.z, -12.0f, 1e-4f);
    ExpectSamePose({other.eye, s.game.forward, s.game.up, s.game.fieldOfView}, other);

    // A leader that is gone (or an id nobody has): the game's view.
    s.hasFollowed = false;
    camera.Update(s, WatchCamera::kGlideSeconds);
    ExpectSamePose(camera.Update(s, 0.0f), s.game);
    EXPECT_TRUE(camera.showsGameCamera());
}

TEST(WatchCamera, ASwitchGlidesThereThenSticksAndAJumpInTimeSnaps) {
    WatchCamera camera;
    WatchCamera::Scene s = GameScene();
    const ViewPose start = camera.Update(s, 0.0f);
    camera.Follow(2);
    s.followed = {20.0f, 0.0f, 10.0f};
    s.followedIsGameTarget = false;
    const Vec3 end = s.followed + (s.game.eye - s.gameTarget);
    float last = 0.0f;
    for (int i = 1; i < 10; ++i) {
        const ViewPose p = camera.Update(s, WatchCamera::kGlideSeconds / 10.0f);
        const float along = (p.eye.x - start.eye.x) / (end.x - start.eye.x);
        EXPECT_GT(along, last) << "frame " << i;  // on its way, never back
        EXPECT_LT(along, 1.0f) << "frame " << i;
        last = along;
    }
    const ViewPose arrived = camera.Update(s, WatchCamera::kGlideSeconds / 10.0f);
    EXPECT_EQ(arrived.eye.x, end.x);
    // Following on, it moves with the leader exactly.
    s.followed.x += 3.0f;
    EXPECT_EQ(camera.Update(s, 1.0f / 60.0f).eye.x, s.followed.x + (s.game.eye.x - s.gameTarget.x));

    camera.Follow(0);
    s.followedIsGameTarget = true;
    camera.Snap();
    ExpectSamePose(camera.Update(s, 0.0f), s.game);
}

// Whether a point is inside the view of a pose (the corners of the city must be).
bool InView(const ViewPose& pose, float aspect, const Vec3& p) {
    const Vec3 f = Normalized(pose.forward);
    const Vec3 right = Normalized(Cross(pose.up, f));
    const Vec3 up = Cross(f, right);
    const Vec3 d = p - pose.eye;
    const float depth = Dot(d, f);
    const float tanY = std::tan(0.5f * pose.fieldOfView * kDegrees);
    return depth > 0.0f && std::abs(Dot(d, up)) <= depth * tanY &&
           std::abs(Dot(d, right)) <= depth * tanY * aspect;
}

TEST(WatchCamera, TheOverviewShowsTheWholeCityInAnyWindowShape) {
    const Vec3 lo{-40.0f, 0.0f, -30.0f};
    const Vec3 hi{40.0f, 1.0f, 30.0f};
    const struct {
        Vec3 forward;
        float aspect;
    } views[] = {
        {{0.0f, -0.83f, 0.55f}, 9.0f / 16.0f},  // the game's tilt, portrait
        {{0.0f, -0.83f, 0.55f}, 16.0f / 9.0f},  // landscape
        {{0.5f, -0.7f, 0.5f}, 1.0f},            // turned
        {{0.0f, -1.0f, 0.001f}, 0.5f},          // straight down
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.aspect);
        const ViewPose pose = OverviewPose(lo, hi, v.forward, 50.0f, v.aspect, 1.0f, {});
        for (const float x : {lo.x, hi.x}) {
            for (const float z : {lo.z, hi.z}) {
                EXPECT_TRUE(InView(pose, v.aspect, {x, 0.0f, z})) << x << ", " << z;
            }
        }
        // Zoomed in twice, half as far from the centre, and a pan moves the view over the ground.
        const Vec3 centre = (lo + hi) * 0.5f;
        const ViewPose near = OverviewPose(lo, hi, v.forward, 50.0f, v.aspect, 2.0f, {5.0f, -3.0f});
        EXPECT_NEAR(Distance(near.eye, centre + Vec3{5.0f, 0.0f, -3.0f}), 0.5f * Distance(pose.eye, centre),
                    1e-3f);
    }
}

TEST(WatchCamera, PanAndZoomBelongToTheOverviewAndZoomStaysInRange) {
    WatchCamera camera;
    camera.Zoom(4.0f);
    camera.Pan({10.0f, 0.0f});
    EXPECT_EQ(camera.zoom(), 1.0f) << "following, the wheel does nothing";
    camera.ShowOverview();
    const WatchCamera::Scene s = GameScene();
    camera.Snap();
    const ViewPose whole = camera.Update(s, 0.0f);
    camera.Pan({10.0f, 0.0f});
    const ViewPose panned = camera.Update(s, 0.0f);
    EXPECT_NEAR(panned.eye.x - whole.eye.x, 10.0f, 1e-4f);
    for (const auto& [factor, expected] :
         {std::pair{100.0f, WatchCamera::kMaxZoom}, {1e-3f, WatchCamera::kMinZoom}}) {
        camera.Zoom(factor);
        EXPECT_EQ(camera.zoom(), expected);
    }
}

}  // namespace
}  // namespace lr::app
