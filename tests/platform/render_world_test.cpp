// The render lists: what a front end draws joins when it is created and leaves when it is destroyed,
// a level built in edit mode is listed on request, and game code's tags reach the renderer.
#include "platform/render/render_world.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_image.hpp"

namespace lr {
namespace {

std::vector<std::string> RendererNames(RenderWorld& world) {
    std::vector<std::string> names;
    world.ForEachRenderer([&names](const Renderer& r) { names.push_back(r.gameObject().name); });
    return names;
}

int Count(RenderWorld& world) {
    int n = 0;
    world.ForEachRenderer([&n](const Renderer&) { ++n; });
    world.ForEachEffect([&n](const ParticleEffect&) { ++n; });
    world.ForEachCanvas([&n](const Canvas&) { ++n; });
    return n;
}

TEST(RenderWorld, DrawablesJoinWhenCreatedAndLeaveWhenDestroyed) {
    Context context;
    Scene& scene = context.scene();
    RenderWorld& world = RenderWorld::Of(context);
    GameObject* a = scene.CreateObject("A");
    a->AddComponent<Renderer>();
    GameObject* b = scene.CreateObject("B");
    b->AddComponent<Renderer>();
    scene.CreateObject("C")->AddComponent<Renderer>();
    scene.CreateObject("Burst")->AddComponent<ParticleEffect>();
    scene.CreateObject("Canvas")->AddComponent<Canvas>();
    scene.CreateObject("Plain");  // nothing to draw: never listed
    EXPECT_EQ(RendererNames(world), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Count(world), 5);

    scene.DestroyImmediate(b);
    EXPECT_EQ(RendererNames(world), (std::vector<std::string>{"A", "C"}));
    scene.Destroy(a);
    context.RunFrame();  // destruction takes effect at the end of the frame
    EXPECT_EQ(RendererNames(world), (std::vector<std::string>{"C"}));
}

TEST(RenderWorld, ListsStayAsLongAsTheLiveSetWhenNobodyDraws) {
    // A headless run never visits the lists: churn must not make them grow without bound.
    Context context;
    Scene& scene = context.scene();
    RenderWorld& world = RenderWorld::Of(context);
    scene.CreateObject("Keeper")->AddComponent<Renderer>();
    for (int i = 0; i < 5000; ++i) {
        GameObject* obj = scene.CreateObject("Spark");
        obj->AddComponent<Renderer>();
        scene.DestroyImmediate(obj);
    }
    EXPECT_LE(world.rendererCount(), 130u);
    EXPECT_EQ(RendererNames(world), (std::vector<std::string>{"Keeper"}));
}

TEST(RenderWorld, AnEditModeLevelIsListedOnRequest) {
    Context context;
    Scene& scene = context.scene();
    scene.SetEditMode(true);  // as the editor and the checker build levels: no creation steps
    scene.CreateObject("Tile")->AddComponent<Renderer>();
    scene.CreateObject("Canvas")->AddComponent<Canvas>();
    auto prototype = scene.CreatePrototype("Template");  // templates are never drawn
    prototype->AddComponent<Renderer>();
    RenderWorld& world = RenderWorld::Of(context);
    EXPECT_EQ(Count(world), 0);
    world.IndexScene(scene);
    EXPECT_EQ(RendererNames(world), (std::vector<std::string>{"Tile"}));
    EXPECT_EQ(Count(world), 2);
    world.IndexScene(scene);  // again after an edit: nothing twice
    EXPECT_EQ(Count(world), 2);
}

TEST(RenderWorld, TagsNameHowAnObjectIsDrawn) {
    Context context;
    Scene& scene = context.scene();
    RenderWorld& world = RenderWorld::Of(context);
    GameObject* label = scene.CreateObject("Price");
    GameObject* ring = scene.CreateObject("Ring");
    ring->AddComponent<UiImage>();
    GameObject* plain = scene.CreateObject("Plain");
    world.Tag(*label, RenderTag::WorldLabel);
    world.Tag(*ring, RenderTag::WorldLabel);
    world.Tag(*ring, RenderTag::GroundRing, 2.5f);  // a second tag replaces the first

    EXPECT_TRUE(world.IsWorldLabel(*label));
    EXPECT_FALSE(world.IsWorldLabel(*ring));
    EXPECT_FALSE(world.IsWorldLabel(*plain));
    RenderTag tag{};
    EXPECT_FALSE(world.TagOf(*plain, tag));
    ASSERT_TRUE(world.TagOf(*ring, tag));
    EXPECT_EQ(tag, RenderTag::GroundRing);

    std::vector<std::string> seen;
    float ringSize = 0.0f;
    scene.DestroyImmediate(label);
    world.ForEachTagged([&](const GameObject& obj, RenderTag t, float size) {
        seen.push_back(obj.name);
        if (t == RenderTag::GroundRing) {
            ringSize = size;
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Ring"})) << "a destroyed object's tag goes with it";
    EXPECT_FLOAT_EQ(ringSize, 2.5f);
}

}  // namespace
}  // namespace lr
