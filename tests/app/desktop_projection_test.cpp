// The desktop renderer's camera matrices put every world point on the same screen pixel as the
// game's own Camera::WorldToScreenPoint (which places the dome price labels and reads the pointer),
// so what is drawn, what is labelled and where a drag steers agree.
#include <gtest/gtest.h>

#include <array>

#include "app/desktop/mat4.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"

namespace lr {
namespace {

Vec3 ScreenOf(const desktop::Mat4& viewProj, const Vec3& p, float width, float height) {
    std::array<float, 4> clip{};
    for (int r = 0; r < 4; ++r) {
        clip[static_cast<size_t>(r)] =
            viewProj.at(r, 0) * p.x + viewProj.at(r, 1) * p.y + viewProj.at(r, 2) * p.z + viewProj.at(r, 3);
    }
    return {(clip[0] / clip[3] + 1.0f) * 0.5f * width, (clip[1] / clip[3] + 1.0f) * 0.5f * height, clip[3]};
}

struct View {
    Vec3 eye;
    Vec3 target;
    float fov;
    float width;
    float height;
};

TEST(DesktopProjection, DrawnPointsLandWhereTheCameraSaysTheyShow) {
    const View views[] = {
        {{0.0f, 18.0f, -11.0f}, {0.0f, 0.0f, 0.0f}, 50.0f, 540.0f, 960.0f},  // the follow camera, portrait
        {{-27.8f, 20.0f, -32.0f}, {-27.8f, 2.0f, -21.0f}, 50.0f, 1920.0f, 1080.0f},  // off-centre, landscape
        {{5.0f, 3.0f, 5.0f}, {-4.0f, 0.5f, 9.0f}, 70.0f, 800.0f, 600.0f},            // turned sideways
    };
    const Vec3 points[] = {{0, 0, 0}, {3, 0, 1}, {-4, 1.5f, 2}, {2, 4.6f, -3}, {-30, 0, -20}, {1, 0, 6}};
    for (const View& v : views) {
        Context context;
        GameObject* obj = context.scene().CreateObject("Camera");
        Camera* cam = obj->AddComponent<Camera>();
        cam->fieldOfView = v.fov;
        cam->screenWidth = v.width;
        cam->screenHeight = v.height;
        obj->transform().SetPosition(v.eye);
        obj->transform().SetRotation(Quat::LookRotation(v.target - v.eye));
        const Transform& t = obj->transform();
        const desktop::Mat4 viewProj =
            desktop::Mat4::Perspective(v.fov, v.width / v.height, 0.3f, 500.0f) *
            desktop::Mat4::LookAt(t.position(), t.position() + t.forward(), t.up());
        for (const Vec3& p : points) {
            const Vec3 expected = cam->WorldToScreenPoint(v.target + p);
            if (expected.z <= 0.5f) {
                continue;  // behind or at the camera: neither draws it
            }
            const Vec3 drawn = ScreenOf(viewProj, v.target + p, v.width, v.height);
            EXPECT_NEAR(drawn.x, expected.x, 0.05f) << p.x << ' ' << p.y << ' ' << p.z;
            EXPECT_NEAR(drawn.y, expected.y, 0.05f) << p.x << ' ' << p.y << ' ' << p.z;
            EXPECT_NEAR(drawn.z, expected.z, 1e-3f);  // GL's w is the depth along the view
        }
    }
}

TEST(DesktopProjection, AStepToTheRightShowsToTheRight) {
    // Behind the leader looking along +z, as the follow camera does: a drag to the right moves the
    // leader along +x, which must show right of where it stood.
    const Vec3 eye{0.0f, 18.0f, -11.0f};
    const desktop::Mat4 viewProj = desktop::Mat4::Perspective(50.0f, 540.0f / 960.0f, 0.3f, 500.0f) *
                                   desktop::Mat4::LookAt(eye, Vec3{0, 0, 0}, Vec3{0, 1, 0});
    const Vec3 here = ScreenOf(viewProj, {0, 0, 0}, 540.0f, 960.0f);
    const Vec3 right = ScreenOf(viewProj, {1, 0, 0}, 540.0f, 960.0f);
    const Vec3 ahead = ScreenOf(viewProj, {0, 0, 1}, 540.0f, 960.0f);
    EXPECT_GT(right.x, here.x + 5.0f);
    EXPECT_NEAR(right.y, here.y, 0.5f);
    EXPECT_GT(ahead.y, here.y + 5.0f);  // screen y up: forward is up the screen
}

}  // namespace
}  // namespace lr
