// The main camera's projection and lookup, and the follow camera rig.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/follow_camera.hpp"

namespace lr {
namespace {

// Camera and FollowCamera are tested separately. The camera tests set a transform, then project
// world points to pixels or ask Camera::Main which camera counts, without running a frame. The rig
// tests set a target and an offset, run frames, and read the rig's transform afterwards, since the
// rig is placed during the frame.
class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const char* name) {
        return context.scene().CreateObject(name)->AddComponent<Camera>();
    }
    Context context;
};

TEST_F(CameraTest, WorldToScreenPointMapsTheViewFrustumOntoPixels) {
    Camera* cam = MakeCamera("Main Camera");
    cam->fieldOfView = 90.0f;  // the frustum's top edge at a height equal to the depth
    cam->transform().SetPosition({1, 2, 3});
    const float w = cam->screenWidth;
    const float h = cam->screenHeight;
    // The view is wider than it is high by this factor, so at depth 10 the right edge lies at 10 *
    // aspect where the top edge lies at 10.
    const float aspect = w / h;
    struct Case {
        const char* what;
        Vec3 offset;  // from the camera, which looks along +z
        Vec3 expected;
    };
    // Screen y grows upwards from 0 at the bottom edge, and z carries the depth. For the quarter
    // case, the half height at depth 20 is 20, so an offset of 5 is a quarter of it: 0.5 + 0.25 *
    // 0.5 = 0.625 of the height.
    const Case cases[] = {
        {"straight ahead is the screen centre", {0, 0, 10}, {w / 2, h / 2, 10}},
        {"top edge", {0, 10, 10}, {w / 2, h, 10}},
        {"bottom edge", {0, -5, 5}, {w / 2, 0, 5}},
        {"right edge", {10 * aspect, 0, 10}, {w, h / 2, 10}},
        {"a quarter up at twice the depth", {0, 5, 20}, {w / 2, h * 0.625f, 20}},
        {"behind the camera has negative depth", {0, 0, -4}, {w / 2, h / 2, -4}},
    };
    for (const Case& c : cases) {
        const Vec3 p = cam->WorldToScreenPoint(Vec3{1, 2, 3} + c.offset);
        EXPECT_NEAR(p.x, c.expected.x, 1e-2f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-2f) << c.what;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.what;
    }
    // This point shares the camera's z of 3, so its depth is zero and a plain perspective divide
    // would divide by zero.
    const Vec3 inPlane = cam->WorldToScreenPoint({5, 2, 3});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y))
        << "a point beside the lens stays finite";
}

TEST_F(CameraTest, RotatedCameraProjectsInItsOwnFrame) {
    Camera* cam = MakeCamera("Main Camera");
    // Turned to look along +x: a point on +x is dead ahead, one on +z lies behind-left.
    cam->transform().SetRotation(Quat::Euler({0, 90, 0}));
    const Vec3 ahead = cam->WorldToScreenPoint({7, 0, 0});
    EXPECT_NEAR(ahead.x, cam->screenWidth / 2, 1e-2f);
    EXPECT_NEAR(ahead.y, cam->screenHeight / 2, 1e-2f);
    // Depth is measured along the camera's own forward axis, which is now world x.
    EXPECT_NEAR(ahead.z, 7.0f, 1e-4f);
    const Vec3 left = cam->WorldToScreenPoint({7, 0, 1});
    EXPECT_LT(left.x, ahead.x) << "+z is to the left when looking along +x";
}

TEST_F(CameraTest, MainIsTheFirstLiveActiveCameraMarkedMain) {
    EXPECT_EQ(Camera::Main(context), nullptr);
    Camera* minimap = MakeCamera("Minimap");
    // It is the oldest camera here, so a lookup that went by creation order alone would wrongly
    // return it.
    minimap->isMain = false;
    Camera* first = MakeCamera("First");
    Camera* second = MakeCamera("Second");
    EXPECT_EQ(Camera::Main(context), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(context), second);
    // Active again before it is destroyed, so the next lookup passes over it for being destroyed
    // and not for being inactive.
    first->gameObject().SetActive(true);
    context.scene().DestroyImmediate(&first->gameObject());
    EXPECT_EQ(Camera::Main(context), second);
    EXPECT_EQ(Camera::Main(), second) << "the current context's";
}

class FollowCameraTest : public ::testing::Test {
protected:
    Context context;
    // Created from context, which therefore has to be declared first; the same goes for the rig
    // below.
    GameObject* leader = context.scene().CreateObject("Leader");
    FollowCamera* rig = context.scene().CreateObject("Rig")->AddComponent<FollowCamera>();
};

TEST_F(FollowCameraTest, TrailsTheTargetAtTheOffsetSetDuringTheFrame) {
    rig->target = leader;
    rig->followOffset = {0, 10, -6};
    leader->transform().SetPosition({3, 0, 4});
    context.RunFrame();
    // The offset is added to the target's position: {3, 0, 4} + {0, 10, -6} = {3, 10, -2}.
    EXPECT_TRUE(ApproxEqual(rig->transform().position(), Vec3{3, 10, -2}));
    // Looks at the target: the target projects onto the rig's forward axis.
    const Vec3 toTarget = Normalized(leader->transform().position() - rig->transform().position());
    // Both vectors have unit length, so their dot product reaches 1 only when they point the same
    // way.
    EXPECT_NEAR(Dot(rig->transform().forward(), toTarget), 1.0f, 1e-5f);

    // An offset changed in a late step shows in the same frame.
    leader->transform().SetPosition({-1, 0, 0});
    rig->followOffset = {0, 20, -12};
    context.RunFrame();
    EXPECT_TRUE(ApproxEqual(rig->transform().position(), Vec3{-1, 20, -12}));
}

TEST_F(FollowCameraTest, DampingSnapsFirstThenClosesTheGapExponentially) {
    rig->target = leader;
    rig->followOffset = {0, 5, 0};
    rig->damping = 0.5f;
    // This frame makes the first placement, so the damped step that follows starts from a known
    // point with a gap of exactly 10 in x.
    context.RunFrame();
    EXPECT_TRUE(ApproxEqual(rig->transform().position(), Vec3{0, 5, 0})) << "the first placement snaps";

    leader->transform().SetPosition({10, 0, 0});
    context.RunFrame();
    const float dt = context.time().deltaTime;
    // Each frame closes 1 - exp(-dt / damping) of the remaining gap, so damping acts as a time
    // constant: once that much time has passed, about 63% of the gap is closed.
    const float expectedX = 10.0f * (1.0f - std::exp(-dt / rig->damping));
    EXPECT_NEAR(rig->transform().position().x, expectedX, 1e-4f);
    context.RunFrames(600);
    // The gap shrinks as 10 * exp(-t / 0.5), which falls below 0.001 once t passes about 4.6.
    EXPECT_NEAR(rig->transform().position().x, 10.0f, 1e-3f);
}

TEST_F(FollowCameraTest, StaysPutWithoutATarget) {
    rig->transform().SetPosition({1, 2, 3});
    context.RunFrame();
    EXPECT_TRUE(ApproxEqual(rig->transform().position(), Vec3{1, 2, 3}));
    rig->target = leader;
    // The test never clears rig->target, so the rig itself has to treat a destroyed target as
    // none. No frame ran while the leader was alive, so the old position must still hold.
    context.scene().DestroyImmediate(leader);
    context.RunFrame();
    EXPECT_TRUE(ApproxEqual(rig->transform().position(), Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace lr
