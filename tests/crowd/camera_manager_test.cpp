// The camera zoom: offsets between near and far, instant and smooth shifts, and a request during
// a running shift.
#include <gtest/gtest.h>

#include "crowd/camera_manager.hpp"
#include "crowd/crowd_test_world.hpp"
#include "platform/render/follow_camera.hpp"

namespace lr {
namespace {

using test::CrowdTestWorld;

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // With this step and a shift time of 0.5 a full shift takes four frames, so two frames are
        // halfway. Both numbers are exact in binary, which lets the tests compare offsets with
        // plain equality.
        world.context.time().fixedStep = 0.125f;
        GameObject* rig = world.scene().CreateObject("Camera");
        cam = rig->AddComponent<FollowCamera>();
        zoom = rig->AddComponent<CameraManager>();
        zoom->cam = cam;
        zoom->minZoom = {0, 10, -10};
        zoom->maxZoom = {0, 20, -30};
        zoom->camShiftTime = 0.5f;
    }

    CrowdTestWorld world;
    FollowCamera* cam = nullptr;
    CameraManager* zoom = nullptr;
};

TEST_F(CameraTest, InstantRequestsClampTheGrowth) {
    // Growth is held between 0 and 1 and blends the two zooms: 0.5 gives y = 10 + 0.5 * 10 = 15
    // and z = -10 - 0.5 * 20 = -20.
    const struct {
        float percent;
        Vec3 expected;
    } cases[] = {{-0.5f, {0, 10, -10}}, {0.5f, {0, 15, -20}}, {1.5f, {0, 20, -30}}};
    for (const auto& c : cases) {
        zoom->UpdateCam(c.percent, true);
        EXPECT_EQ(cam->followOffset, c.expected) << c.percent;
    }
}

TEST_F(CameraTest, ASmoothShiftEndsExactlyOnTheTargetAfterTheShiftTime) {
    zoom->UpdateCam(0.0f, true);
    zoom->UpdateCam(1.0f, false);
    world.Frames(2);
    EXPECT_EQ(cam->followOffset, (Vec3{0, 15, -20}));  // halfway through
    world.Frames(2);
    EXPECT_EQ(cam->followOffset, (Vec3{0, 20, -30}));
    // The tween has to be over as well, not just at its target.
    EXPECT_TRUE(zoom->camShiftTween.isNotTweening(world.context.tweens()));
}

TEST_F(CameraTest, AnInstantRequestStopsARunningShift) {
    zoom->UpdateCam(0.0f, true);
    zoom->UpdateCam(1.0f, false);
    world.Frame(false);
    zoom->UpdateCam(0.0f, true);
    EXPECT_TRUE(zoom->camShiftTween.isNotTweening(world.context.tweens()));
    // A full shift time passes, so a tween left running would have moved the offset by now.
    world.Frames(4);
    EXPECT_EQ(cam->followOffset, (Vec3{0, 10, -10}));
}

TEST_F(CameraTest, ANewSmoothRequestTurnsFromWhereTheShiftHasGot) {
    zoom->UpdateCam(0.0f, true);
    zoom->UpdateCam(1.0f, false);
    world.Frames(2);  // at (0, 15, -20)
    zoom->UpdateCam(0.0f, false);
    EXPECT_EQ(zoom->fromZoom, (Vec3{0, 15, -20}));
    world.Frames(2);
    // The new shift starts at the offset reached and takes the full four frames again: halfway
    // from 15 to 10 is 12.5, and from -20 to -10 is -15.
    EXPECT_EQ(cam->followOffset, (Vec3{0, 12.5f, -15}));
    world.Frames(2);
    EXPECT_EQ(cam->followOffset, (Vec3{0, 10, -10}));
}

TEST_F(CameraTest, TheHumanLeaderZoomsOnInitAndAfterCrowdChanges) {
    CrowdLeader* leader = world.MakeLeader({0, 0.5f, 0}, 0, true);
    leader->camManager = zoom;
    // Two joins out of 4 give the growth of 0.5 expected below.
    leader->maxCrowdSize = 4;
    world.manager->leaders.emplace_back(leader);
    world.manager->playerDataList.push_back(PlayerData{});
    leader->InitPlayer(0, PlayerColor{});
    EXPECT_EQ(cam->followOffset, zoom->minZoom);  // instant, at growth 0
    for (int i = 0; i < 2; ++i) {
        leader->AddToCrowd(world.AddFreeMember({1, 0, 0}), true);
    }
    world.Frame(false);  // the late step applies the joins and starts a smooth shift to 0.5
    EXPECT_EQ(zoom->toZoom, (Vec3{0, 15, -20}));
    world.Frames(4);
    EXPECT_EQ(cam->followOffset, (Vec3{0, 15, -20}));
}

}  // namespace
}  // namespace lr
