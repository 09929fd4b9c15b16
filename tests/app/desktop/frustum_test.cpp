// The renderer drops instances the camera cannot see: anything reaching into the view must stay,
// however little of it does, and only what lies wholly outside may go.
#include "app/desktop/frustum.hpp"

#include <gtest/gtest.h>

#include "app/desktop/gl_meshes.hpp"

namespace lr::desktop {
namespace {

TEST(Frustum, KeepsWhatReachesIntoTheViewAndDropsWhatLiesOutside) {
    // The game's camera: high above the city, looking down and ahead, in a portrait window.
    const Vec3 eye{0.0f, 20.0f, -15.0f};
    const Vec3 target{0.0f, 0.0f, 0.0f};
    const Mat4 viewProj =
        Mat4::Perspective(60.0f, 9.0f / 16.0f, 0.3f, 200.0f) * Mat4::LookAt(eye, target, {0.0f, 1.0f, 0.0f});
    const Frustum frustum(viewProj);
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool shows;
    };
    const Case cases[] = {
        {"the point looked at", target, 0.1f, true},
        {"behind the camera", {0.0f, 20.0f, -30.0f}, 1.0f, false},
        {"far to the left", {-60.0f, 0.0f, 0.0f}, 1.0f, false},
        {"far to the right", {60.0f, 0.0f, 0.0f}, 1.0f, false},
        {"just past the left edge, but reaching in", {-9.0f, 0.0f, 0.0f}, 4.0f, true},
        {"beyond the far plane", {0.0f, -150.0f, 200.0f}, 1.0f, false},
        {"a wide ground under everything", {0.0f, 0.0f, 0.0f}, 500.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.MayShow(c.centre, c.radius), c.shows) << c.what;
    }
    // An instance is bounded by its matrix's stretch: a long thin rail lying past the left edge
    // still shows its near end.
    const Mat4 rail = Mat4::Trs({-20.0f, 0.5f, 0.0f}, Quat{}, {30.0f, 0.1f, 0.1f});
    EXPECT_TRUE(frustum.MayShow(rail, kShapeRadius));
    const Mat4 post = Mat4::Trs({-20.0f, 0.5f, 0.0f}, Quat{}, {0.2f, 1.0f, 0.2f});
    EXPECT_FALSE(frustum.MayShow(post, kShapeRadius));
}

}  // namespace
}  // namespace lr::desktop
