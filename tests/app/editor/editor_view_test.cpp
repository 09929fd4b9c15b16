// The editor's 3D view without a window: picking by drawn boxes, framing, and a camera whose rays
// go through the very pixels the desktop renderer draws them at.
#include <gtest/gtest.h>

#include <array>

#include "app/desktop/mat4.hpp"
#include "app/editor/editor_camera.hpp"
#include "app/editor/object_bounds.hpp"
#include "platform/core/context.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/renderer.hpp"

namespace lr::editor {
namespace {

// The box is drawn by a Renderer of the given size. `position` is local, so with a parent the box
// lands relative to it, as the tree bounds test relies on.
GameObject* Box(Scene& scene, const char* name, const Vec3& position, const Vec3& size,
                Transform* parent = nullptr) {
    GameObject* obj = scene.CreateObject(name, parent);
    obj->transform().SetLocalPosition(position);
    obj->AddComponent<Renderer>()->size = size;
    return obj;
}

// Starts at y = 50, above every box these tests build, so the first surface met is the highest one
// at (x, z).
Ray Down(float x, float z) {
    return {{x, 50.0f, z}, {0.0f, -1.0f, 0.0f}};
}

TEST(EditorPicking, TheNearestDrawnBoxUnderTheRayIsPicked) {
    Context ctx;
    Scene& scene = ctx.scene();
    // One unit thick and centred at y = -0.5, so its top lies at y = 0 and it reaches 20 units
    // each way in x and z.
    GameObject* ground = Box(scene, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = Box(scene, "Crate", {2, 1, 2}, {2, 2, 2});
    // A long plank turned by 45 degrees: its axis-aligned bounds cover corners the plank does not.
    GameObject* plank = Box(scene, "Plank", {-8, 0.5f, 0}, {8, 1, 1});
    // After the turn the plank runs from its centre toward +x and -z, and toward -x and +z.
    plank->transform().SetLocalRotation(Quat::Euler({0, 45, 0}));
    GameObject* hidden = Box(scene, "Hidden", {8, 3, 8}, {2, 2, 2});
    hidden->SetActive(false);
    GameObject* dome = Box(scene, "Dome", {-10, 0, -10}, {10, 10, 10});
    // The dome's centre is at ground level and its box surrounds "Inside", so a ray can start
    // within it.
    dome->GetComponent<Renderer>()->mesh = MeshKind::Dome;
    GameObject* inside = Box(scene, "Inside", {-10, 0.5f, -10}, {1, 1, 1});
    GameObject* empty = scene.CreateObject("Empty");
    empty->transform().SetLocalPosition({12, 0, -12});

    struct Case {
        const char* what;
        Ray ray;
        GameObject* expected;
    };
    // The plank rows are 2.5 off its centre in both x and z, about 3.5 away. Toward +x, -z that is
    // along the plank, within its half length of 4. Toward +x, +z it is across it, far beyond the
    // half width of 0.5, yet within the axis-aligned bounds, which reach about 3.2 each way. The
    // sideways ray at y = 1.5 passes over the plank, whose top is at y = 1.
    const Case cases[] = {
        {"the crate on the ground", Down(2.5f, 1.5f), crate},
        {"the ground beside it", Down(5, 5), ground},
        {"along the turned plank", Down(-8 + 2.5f, -2.5f), plank},
        {"a corner of the plank's square bounds", Down(-8 + 2.5f, 2.5f), ground},
        {"where an inactive box stands", Down(8, 8), ground},
        {"past the level", Down(100, 100), nullptr},
        {"from inside the dome shell", {{-10, 2, -10}, {0, -1, 0}}, inside},
        {"sideways into the crate", {{-20, 1.5f, 2}, {1, 0, 0}}, crate},
        {"an object that draws nothing", Down(12, -12), ground},
    };
    for (const Case& c : cases) {
        GameObject* picked = PickByRay(scene, c.ray);
        EXPECT_EQ(picked, c.expected)
            << c.what << ": picked " << (picked != nullptr ? picked->name : "nothing");
    }
}

TEST(EditorPicking, TreeBoundsCoverEveryDrawnChild) {
    Context ctx;
    Scene& scene = ctx.scene();
    GameObject* group = scene.CreateObject("Group");
    group->transform().SetLocalPosition({10, 0, 0});
    Box(scene, "A", {-1, 0, 0}, {2, 2, 2}, &group->transform());
    // Centred at x = 10 + 4 = 14 in the world. The scale set next doubles its unit size, so it
    // spans 13 to 15 in x and 0 to 2 in y.
    GameObject* b = Box(scene, "B", {4, 1, 0}, {1, 1, 1}, &group->transform());
    b->transform().SetLocalScale({2, 2, 2});
    // A spans 8 to 10 in x and -1 to 1 in y, so the minimum comes from A and the maximum x and y
    // from B.
    const Bounds all = TreeBounds(*group);
    EXPECT_EQ(all.min, (Vec3{8, -1, -1}));
    EXPECT_EQ(all.max, (Vec3{15, 2, 1}));

    GameObject* marker = scene.CreateObject("Marker");
    marker->transform().SetLocalPosition({0, 3, 0});
    // With no Renderer in the tree there are no drawn bounds, while TreeBounds falls back to a
    // small box around the object's position.
    EXPECT_FALSE(DrawnTreeBounds(*marker).has_value());
    const Bounds small = TreeBounds(*marker);
    EXPECT_EQ(small.Center(), (Vec3{0, 3, 0}));
    EXPECT_GT(small.Size().x, 0.0f) << "an empty object still frames";
    ASSERT_TRUE(SceneBounds(scene).has_value());
    // The marker stands at y = 3, above this maximum of 2, so an object that draws nothing does
    // not widen the scene's bounds.
    EXPECT_EQ(SceneBounds(scene)->max, (Vec3{15, 2, 1}));
}

TEST(EditorPicking, AClickSelectsTheInstanceFirstAndItsPartNext) {
    Context ctx;
    Scene& scene = ctx.scene();
    GameObject* block = scene.CreateObject("Block");
    // A non-empty templateName is what marks an object as an instance here: Tile is an instance
    // nested in Block, and Look and Other are plain parts of Tile.
    block->templateName = "Block";
    GameObject* tile = scene.CreateObject("Tile", &block->transform());
    tile->templateName = "Tile";
    GameObject* look = Box(scene, "Look", {}, {1, 1, 1}, &tile->transform());
    GameObject* other = scene.CreateObject("Other", &tile->transform());
    GameObject* loose = Box(scene, "Loose", {}, {1, 1, 1});
    struct Case {
        const char* what;
        GameObject* drawn;
        const GameObject* selected;
        GameObject* expected;
    };
    // The part itself is returned only once the selection is its nearest instance or something
    // inside that instance. Selecting the outer Block does not count, so a click still stops at
    // Tile.
    const Case cases[] = {
        {"nothing selected: the nearest instance", look, nullptr, tile},
        {"something else selected", look, loose, tile},
        {"the outer instance selected: still the nearest one", look, block, tile},
        {"the instance selected: its part", look, tile, look},
        {"another part of it selected", look, other, look},
        {"the part itself selected", look, look, look},
        {"an object of no instance", loose, nullptr, loose},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClickTarget(*c.drawn, c.selected), c.expected) << c.what;
    }
}

// Multiplies by the point as a column with w = 1 and leaves out the perspective divide, so callers
// can check the sign of w before dividing by it.
std::array<float, 4> Clip(const desktop::Mat4& m, const Vec3& p) {
    std::array<float, 4> clip{};
    for (int r = 0; r < 4; ++r) {
        clip[static_cast<size_t>(r)] = m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
    }
    return clip;
}

// The renderer's matrices for this camera and view.
desktop::Mat4 ViewProj(const EditorCamera& camera, float width, float height) {
    // The view matrix stands on the right because it applies to the point first, then the
    // projection.
    return desktop::Mat4::Perspective(camera.fieldOfView, width / height, camera.nearClip, camera.farClip) *
           desktop::Mat4::LookAt(camera.eye(), camera.eye() + camera.forward(), camera.up());
}

TEST(EditorCamera, RaysGoThroughThePixelsTheRendererDrawsThemAt) {
    EditorCamera camera;
    camera.LookAt({3, 0, -2}, 30, 40, 25);
    const float width = 1280;
    const float height = 720;
    const desktop::Mat4 viewProj = ViewProj(camera, width, height);
    const std::array<std::array<float, 2>, 5> pixels{
        {{640, 360}, {0, 0}, {1280, 720}, {100, 650}, {1000, 80}}};
    for (const auto& px : pixels) {
        const Ray ray = camera.RayThrough(px[0], px[1], width, height);
        // Each point along a ray falls on the same pixel, so the distance of 17 is arbitrary as
        // long as it lies between the clip planes.
        const std::array<float, 4> clip = Clip(viewProj, ray.origin + ray.direction * 17.0f);
        // The view's pixels run from the top-left; GL's from the bottom-left.
        EXPECT_NEAR((clip[0] / clip[3] + 1.0f) * 0.5f * width, px[0], 0.05f);
        // Y is flipped: pixel row 0 corresponds to clip y / w = 1, giving (1 - 1) * 0.5 * 720 = 0.
        EXPECT_NEAR((1.0f - clip[1] / clip[3]) * 0.5f * height, px[1], 0.05f);
    }
    // A dot product of 1 needs the ray to be both parallel to the view and of unit length.
    const Ray middle = camera.RayThrough(width / 2, height / 2, width, height);
    EXPECT_NEAR(Dot(middle.direction, camera.forward()), 1.0f, 1e-6f);
}

TEST(EditorCamera, FramingShowsTheWholeBoxAndOrbitPanZoomStayInBounds) {
    EditorCamera camera;
    const Bounds box{{-31.5f, 0, -31.5f}, {31.5f, 4, 31.5f}};
    struct Shape {
        float yaw;
        float width;
        float height;
    };
    // Square, wide and tall views: the tighter direction differs between them, so a fit by height
    // alone would cut the box off in the tall one.
    for (const Shape view : {Shape{0, 800, 800}, Shape{45, 1280, 720}, Shape{200, 600, 1000}}) {
        const float yaw = view.yaw;
        // A distance of 10 is far too close for a box 63 units wide, so Frame has to change the
        // distance as well as the target.
        camera.LookAt({}, yaw, 50, 10);
        camera.Frame(box, view.width / view.height);
        EXPECT_EQ(camera.target(), box.Center());
        const desktop::Mat4 viewProj = ViewProj(camera, view.width, view.height);
        // Bits 0, 1 and 2 of the number choose the maximum of x, y and z: corner 5 is max x, min
        // y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                         corner & 4 ? box.max.z : box.min.z};
            const std::array<float, 4> clip = Clip(viewProj, p);
            // Checked before the ratios, since a point behind the camera has a negative w and
            // could still divide into the -1 to 1 range.
            EXPECT_GT(clip[3], 0.0f);
            EXPECT_LE(std::abs(clip[0] / clip[3]), 1.0f) << "yaw " << yaw << " corner " << corner;
            EXPECT_LE(std::abs(clip[1] / clip[3]), 1.0f) << "yaw " << yaw << " corner " << corner;
        }
    }

    // Yaw wraps, 350 + 20 = 370 becoming 10, while pitch is clamped: 80 + 30 would pass the
    // maximum.
    camera.LookAt({}, 350, 80, 10);
    camera.Orbit(20, 30);
    EXPECT_FLOAT_EQ(camera.yaw(), 10.0f);
    EXPECT_FLOAT_EQ(camera.pitch(), EditorCamera::kMaxPitch);
    camera.Orbit(0, -500);
    EXPECT_FLOAT_EQ(camera.pitch(), EditorCamera::kMinPitch);

    // A drag across the whole view height moves the target by what the view shows at its depth.
    camera.LookAt({}, 0, 0, 10);
    // Pan takes fractions of the view's height. At pitch 0 the camera's up is the world's y, so
    // the whole move, twice distance times the tangent of half the field of view, shows in the
    // target's y.
    camera.Pan(0, 1);
    EXPECT_NEAR(camera.target().y, 2 * 10 * std::tan(camera.fieldOfView * 0.5f * kDegToRad), 1e-4f);
    camera.Pan(0.5f, 0);
    EXPECT_LT(camera.target().x, 0.0f) << "dragging right brings what is left into view";

    // Positive zoom moves closer and negative away; steps this large run into the distance limits
    // at both ends.
    camera.Zoom(1000);
    EXPECT_FLOAT_EQ(camera.distance(), EditorCamera::kMinDistance);
    camera.Zoom(-1000);
    EXPECT_FLOAT_EQ(camera.distance(), EditorCamera::kMaxDistance);
}

}  // namespace
}  // namespace lr::editor
