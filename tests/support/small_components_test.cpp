// Small scene components: the steady spin, the ray probe and the theme's sky.
#include <gtest/gtest.h>

#include "platform/core/context.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_settings.hpp"
#include "support/layer_detector.hpp"
#include "support/simple_rotation.hpp"
#include "support/theme_manager.hpp"

namespace lr {
namespace {

TEST(SimpleRotation, TurnsAboutItsLocalAxisInRealTime) {
    struct Case {
        float speed;
        float timeScale;
        Vec3 axis;
        Vec3 startEuler;
    };
    // Half a turn a second by default; the other way at -180; the game's time scale does not matter;
    // the axis is the object's own, so a tilted object turns about its tilted z.
    const Case cases[] = {
        {180.0f, 1.0f, {0, 0, 1}, {0, 0, 0}},
        {-180.0f, 1.0f, {0, 0, 1}, {0, 0, 0}},
        {180.0f, 0.0f, {0, 0, 1}, {0, 0, 0}},
        {90.0f, 1.0f, {0, 0, 2}, {0, 90, 0}},
    };
    for (const Case& c : cases) {
        Context context;
        context.time().timeScale = c.timeScale;
        GameObject* obj = context.scene().CreateObject("Emoji");
        obj->transform().SetLocalRotation(Quat::Euler(c.startEuler));
        auto* spin = obj->AddComponent<SimpleRotation>();
        spin->rotateTr = &obj->transform();
        spin->speed = c.speed;
        spin->axis = c.axis;
        const float seconds = 0.25f;
        context.RunFrames(static_cast<uint64_t>(seconds / context.time().fixedStep + 0.5f));
        const float degrees = c.speed * (c.axis.Length()) * seconds;
        const Quat expected = Quat::Euler(c.startEuler) * Quat::AxisAngle({0, 0, 1}, degrees);
        const Vec3 probe{1, 0, 0};
        const Vec3 got = obj->transform().rotation() * probe;
        const Vec3 want = expected * probe;
        EXPECT_NEAR(got.x, want.x, 1e-4f) << c.speed;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << c.speed;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << c.speed;
        // Positive speed turns x towards +y about the local z (counter-clockwise seen from +z).
        if (c.startEuler == Vec3{}) {
            EXPECT_EQ(got.y > 0.0f, c.speed > 0.0f);
        }
    }
}

TEST(SimpleRotation, WithoutATransformDoesNothing) {
    Context context;
    GameObject* obj = context.scene().CreateObject("Spinner");
    obj->AddComponent<SimpleRotation>();
    context.RunFrames(10);
    EXPECT_EQ(obj->transform().rotation(), Quat::Identity());
}

struct ProbeScene {
    Context context;
    GameObject* target = nullptr;
    LayerDetector* probe = nullptr;

    ProbeScene() {
        context.layers().SetName(6, "Walkable");
        target = context.scene().CreateObject("Floor Tile");
        target->SetLayer(6);
        target->transform().SetPosition({0, -0.5f, 0});
        target->AddComponent<BoxCollider>();
        GameObject* holder = context.scene().CreateObject("Probe");
        holder->transform().SetPosition({0, 2, 0});
        probe = holder->AddComponent<LayerDetector>();
        probe->rayAngle = {0, -5, 0};  // only its direction counts
        probe->rayLength = 5.0f;
        probe->layer = LayerBits::Of(6);
    }
};

TEST(LayerDetector, ReportsAndLogsWhatItHitsOnItsLayers) {
    struct Case {
        bool debug;
        LayerBits layer;
        float rayLength;
        bool hits;
    };
    const Case cases[] = {
        {true, LayerBits::Of(6), 5.0f, true},   // hits the tile 2 units below, logs it
        {false, LayerBits::Of(6), 5.0f, true},  // hits, never logs
        {true, LayerBits::Of(7), 5.0f, false},  // the tile is not on its layers
        {true, LayerBits::Of(6), 1.0f, false},  // too short to reach
    };
    for (const Case& c : cases) {
        ProbeScene s;
        s.probe->debug = c.debug;
        s.probe->layer = c.layer;
        s.probe->rayLength = c.rayLength;
        s.context.RunFrames(3);
        EXPECT_EQ(s.probe->hitting(), c.hits);
        EXPECT_EQ(s.probe->hitTarget(), c.hits ? s.target : nullptr);
        EXPECT_EQ(s.probe->hit.gameObject(), c.hits ? s.target : nullptr);
        if (c.hits) {
            EXPECT_NEAR(s.probe->hit.distance, 2.0f, 2e-3f);
        }
        const size_t expectedLines = c.debug && c.hits ? 3u : 0u;
        EXPECT_EQ(s.context.log().Count("HIT : Floor Tile"), expectedLines);
        EXPECT_EQ(s.context.log().Count("HIT : "), expectedLines);
    }
}

Theme MakeTheme(const std::string& sky) {
    Theme theme;
    theme.skybox_mat = sky;
    theme.playerMats = {"Red", "Blue"};
    theme.playerColors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    theme.floorMat = "Asphalt";
    return theme;
}

TEST(ThemeManager, SetsTheSkyOnceAtStartAndKeepsTheFirstInstance) {
    Context context;
    GameObject* obj = context.scene().CreateObject("Theme");
    auto* first = obj->AddComponent<ThemeManager>();
    first->currentTheme = MakeTheme("Sunset");
    EXPECT_EQ(ThemeManager::instance(context), first);
    EXPECT_EQ(RenderSettings::Of(context).skyMaterial, "");  // not before it starts
    context.RunFrame();
    EXPECT_EQ(RenderSettings::Of(context).skyMaterial, "Sunset");
    // A later theme does not change the sky.
    first->currentTheme = MakeTheme("Night");
    context.RunFrames(3);
    EXPECT_EQ(RenderSettings::Of(context).skyMaterial, "Sunset");
    EXPECT_EQ(ThemeManager::theme(context)->skybox_mat, "Night");
    // A second manager does not take the instance.
    auto* second = context.scene().CreateObject("Theme 2")->AddComponent<ThemeManager>();
    EXPECT_EQ(ThemeManager::instance(context), first);
    EXPECT_NE(ThemeManager::instance(context), second);
    // Destroyed with its scene, it counts as absent.
    context.scene().DestroyImmediate(obj);
    EXPECT_EQ(ThemeManager::instance(context), nullptr);
    EXPECT_EQ(ThemeManager::theme(context), nullptr);
}

}  // namespace
}  // namespace lr
