// Saving a scene and loading it back gives the same scene and the same text.
#include <gtest/gtest.h>

#include "platform/core/context.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/level_settings.hpp"
#include "platform/render/render_settings.hpp"
#include "tests/platform/level_test_components.hpp"

namespace lr {
namespace {

using level_test::CountsAwake;
using level_test::Everything;

// A crate template whose fields point inside itself, and a scene with two instances of it, a
// plain object that points into them, and generated names with ", " and ": ".
void BuildScene(Context& ctx) {
    Scene& scene = ctx.scene();
    // Layer names and the collision table belong to the context, not to an object. Only the pair 9
    // with 9 is switched off; 8 with 9 stays on, and LoadedValuesMatchTheBuiltScene checks both.
    ctx.layers().SetName(8, "Walkable");
    ctx.layers().SetName(9, "Crowd_0");
    ctx.layers().SetCollides(9, 9, false);
    RenderSettings::Of(ctx).skyMaterial = "Sky_Day";
    ctx.Statics<LevelSettings>().hasNavigation = true;
    ctx.Statics<LevelSettings>().navigation.agentRadius = 0.3f;

    std::shared_ptr<GameObject> crate = scene.CreatePrototype("Crate");
    auto* everything = crate->AddComponent<Everything>();
    GameObject* lid = scene.CreatePrototypeChild(*crate, "Lid");
    lid->AddComponent<CountsAwake>()->weight = 3;
    lid->SetActive(false);
    // These references point inside the prototype itself. In an instance they must lead to that
    // instance's own lid and component, not back to the prototype's.
    everything->target = lid;
    everything->peer = everything;
    everything->objects = {lid, crate.get()};
    everything->kind = level_test::Kind::Gamma_1;
    everything->curve = Curve::Linear(0, 0, 1, 2);
    everything->gradient.colorKeys = {{Color{1, 0, 0, 1}, 0.0f}, {Color{0, 0, 1, 1}, 1.0f}};
    everything->gradient.alphaKeys = {{1.0f, 0.0f}};
    everything->mask = LayerBits{LayerBits::Of(8).mask | LayerBits::Of(9).mask};
    // 300 is the top of the range Entry allows for count, so the limit itself has to load.
    everything->entries = {{2, "two"}, {300, "max"}};
    // The crate must be registered before the Spawner is built, since the Spawner's spawn field is
    // taken from FindTemplate("Crate").
    scene.templates()["Crate"] = crate;

    std::shared_ptr<GameObject> spawner = scene.CreatePrototype("Spawner");
    spawner->AddComponent<Everything>()->spawn = scene.FindTemplate("Crate");
    scene.templates()["Spawner"] = spawner;

    GameObject* world = scene.CreateObject("World");
    world->isStatic = true;
    world->SetLayer(8);
    GameObject* a = scene.Instantiate(scene.FindTemplate("Crate"), &world->transform());
    a->name = "CRATE, r: 0, c: 1";
    // Neither 10.1f nor 0.1f below has an exact binary form, so these overrides show whether the
    // text keeps enough digits to read the numbers back.
    a->transform().SetLocalPosition({4.0f, 0.0f, 10.1f});
    a->GetComponent<Everything>()->rows = 5;
    a->GetComponent<Everything>()->levelTime = 0.1f;
    GameObject* b = scene.Instantiate(scene.FindTemplate("Crate"), &world->transform());
    b->name = "CRATE, r: 1, c: 0";
    b->transform().SetLocalRotation(Quat::Euler({0, 180, 0}));
    // Extra exists under this instance but not in the template. It comes after the copied lid, so
    // GetChild(0) is still the lid in the two uses below.
    GameObject* extra = scene.CreateObject("Extra", &b->transform());
    extra->AddComponent<Everything>()->target = &b->transform().GetChild(0)->gameObject();
    b->transform().GetChild(0)->gameObject().SetActive(true);

    GameObject* hub = scene.CreateObject("Hub");
    auto* hubFields = hub->AddComponent<Everything>();
    hubFields->target = a;
    hubFields->peer = b->GetComponent<Everything>();
    // The null entry must keep its slot: if saving dropped it, world would move from index 3 to 2
    // and the list would load with 3 entries instead of 4.
    hubFields->objects = {a, &a->transform().GetChild(0)->gameObject(), nullptr, world};
    hubFields->points = {{1, 2, 3}, {-0.25f, 1e-7f, 3e8f}};
    hubFields->spawn = scene.FindTemplate("Spawner");
    hubFields->text = "quote \" and slash / and ü";
    hubFields->enabled = false;
    hub->transform().SetLocalScale({2, 2, 2});
}

// A failed save is recorded against the test but does not stop it, and the caller still gets
// whatever text holds. EXPECT is used because the ASSERT macros return without a value and so
// compile only in functions returning void.
std::string SaveOrDie(Context& ctx) {
    std::string text;
    std::string error;
    EXPECT_TRUE(SaveLevelText(ctx, text, error)) << error;
    return text;
}

class LevelRoundTrip : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the same types are added to the global registry
    // again and again in one process; adding a type twice has to be harmless.
    void SetUp() override { level_test::RegisterTestComponents(); }
};

TEST_F(LevelRoundTrip, SaveLoadSaveGivesTheSameText) {
    std::string first;
    {
        // The inner scope destroys the building context before the load, so the loaded scene
        // cannot lean on objects still alive in the first one.
        Context ctx;
        BuildScene(ctx);
        first = SaveOrDie(ctx);
    }
    Context ctx;
    std::string error;
    LevelStats stats;
    ASSERT_TRUE(LoadLevelText(ctx, first, "round.json", error, {}, &stats)) << error;
    EXPECT_EQ(SaveOrDie(ctx), first);
    // World, two crates with a lid each, the extra child, the hub.
    EXPECT_EQ(stats.objects, 7u);
    // Each crate brings two (Everything on the crate, CountsAwake on its lid), which makes 4;
    // Extra makes 5 and Hub 6, while World has none. The objects and components inside the
    // templates are in neither total.
    EXPECT_EQ(stats.components, 6u);
    EXPECT_EQ(stats.templates, 2u);
}

TEST_F(LevelRoundTrip, LoadedValuesMatchTheBuiltScene) {
    std::string text;
    {
        Context ctx;
        BuildScene(ctx);
        text = SaveOrDie(ctx);
    }
    Context ctx;
    std::string error;
    ASSERT_TRUE(LoadLevelText(ctx, text, "round.json", error)) << error;
    Scene& scene = ctx.scene();

    GameObject* world = scene.FindByPath("World");
    GameObject* a = scene.FindByPath("World/CRATE, r: 0, c: 1");
    GameObject* b = scene.FindByPath("World/CRATE, r: 1, c: 0");
    GameObject* hub = scene.FindByPath("Hub");
    ASSERT_TRUE(world && a && b && hub);
    EXPECT_TRUE(world->isStatic);
    EXPECT_EQ(ctx.layers().NameOf(world->layer()), "Walkable");
    EXPECT_FALSE(ctx.layers().Collides(9, 9));
    EXPECT_TRUE(ctx.layers().Collides(8, 9));
    EXPECT_EQ(RenderSettings::Of(ctx).skyMaterial, "Sky_Day");
    EXPECT_TRUE(ctx.Statics<LevelSettings>().hasNavigation);
    EXPECT_FLOAT_EQ(ctx.Statics<LevelSettings>().navigation.agentRadius, 0.3f);

    // Instance values: overrides applied, template values kept, references inside the copy.
    auto* fa = a->GetComponent<Everything>();
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(fa->rows, 5);
    EXPECT_FLOAT_EQ(fa->levelTime, 0.1f);
    EXPECT_EQ(a->transform().localPosition(), (Vec3{4.0f, 0.0f, 10.1f}));
    EXPECT_EQ(fa->kind, level_test::Kind::Gamma_1);
    EXPECT_EQ(fa->target.Get(), &a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(fa->peer.Get(), fa);
    ASSERT_EQ(fa->entries.size(), 2u);
    EXPECT_EQ(fa->entries[1].label, "max");
    EXPECT_EQ(fa->curve, Curve::Linear(0, 0, 1, 2));
    // The template's lid is inactive and a leaves it so, while b switched its own on: one template
    // value must come back different in two instances.
    EXPECT_FALSE(a->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(b->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(a->templateName, "Crate");
    EXPECT_EQ(a->transform().GetChild(0)->gameObject().GetComponent<CountsAwake>()->weight, 3);

    // The instance's added child and its reference into the instance.
    GameObject* extra = scene.FindByPath("World/CRATE, r: 1, c: 0/Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetComponent<Everything>()->target.Get(), &b->transform().GetChild(0)->gameObject());

    // Scene references by path.
    auto* fh = hub->GetComponent<Everything>();
    EXPECT_FALSE(fh->enabled);
    EXPECT_EQ(fh->target.Get(), a);
    EXPECT_EQ(fh->peer.Get(), b->GetComponent<Everything>());
    ASSERT_EQ(fh->objects.size(), 4u);
    EXPECT_EQ(fh->objects[1].Get(), &a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(fh->objects[2].Get(), nullptr);
    EXPECT_EQ(fh->objects[3].Get(), world);
    EXPECT_EQ(fh->points[1], (Vec3{-0.25f, 1e-7f, 3e8f}));
    EXPECT_EQ(fh->text, "quote \" and slash / and ü");
    EXPECT_EQ(fh->spawn.name, "Spawner");
    ASSERT_TRUE(fh->spawn);
    // The prototype pointers are compared, not just the names: a template's reference to another
    // template must lead to the very prototype registered in the loaded scene.
    EXPECT_EQ(fh->spawn.prototype->GetComponent<Everything>()->spawn.prototype,
              scene.FindTemplate("Crate").prototype);
}

TEST_F(LevelRoundTrip, InstancesAreWrittenAsTemplatePlusDifferences) {
    Context ctx;
    Scene& scene = ctx.scene();
    std::shared_ptr<GameObject> tile = scene.CreatePrototype("Tile");
    tile->AddComponent<Everything>()->text = std::string(200, 'x');
    scene.templates()["Tile"] = tile;
    GameObject* city = scene.CreateObject("City");
    for (int i = 0; i < 50; ++i) {
        GameObject* t = scene.Instantiate(scene.FindTemplate("Tile"), &city->transform());
        t->name = "TILE, r: 0, c: " + std::to_string(i);
    }
    std::string text = SaveOrDie(ctx);
    // The long authored text appears once, in the template, not in every instance.
    size_t count = 0;
    // The search restarts one character after each hit, so overlapping matches count too. A run of
    // exactly 200 still counts once, as only 199 are left from its second character. Text repeated
    // in each tile would give 51: one for the template and 50 for the instances.
    for (size_t at = text.find(std::string(200, 'x')); at != std::string::npos;
         at = text.find(std::string(200, 'x'), at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u);
    EXPECT_NE(text.find("\"template\":\"Tile\""), std::string::npos);

    // An instance whose shape no longer matches its template is written in full and still loads.
    scene.FindByPath("City/TILE, r: 0, c: 3")->AddComponent<CountsAwake>();
    text = SaveOrDie(ctx);
    Context other;
    std::string error;
    ASSERT_TRUE(LoadLevelText(other, text, "tiles.json", error)) << error;
    GameObject* changed = other.scene().FindByPath("City/TILE, r: 0, c: 3");
    ASSERT_NE(changed, nullptr);
    EXPECT_NE(changed->GetComponent<CountsAwake>(), nullptr);
    EXPECT_EQ(changed->GetComponent<Everything>()->text, std::string(200, 'x'));
    // Equal text here means the changed tile stayed in its full form through the load, and the
    // other 49 stayed tied to their template.
    EXPECT_EQ(SaveOrDie(other), text);
}

TEST_F(LevelRoundTrip, AmbiguousReferencePathsAreRefusedOnSave) {
    Context ctx;
    Scene& scene = ctx.scene();
    scene.CreateObject("Twin");
    GameObject* second = scene.CreateObject("Twin");
    // Both objects have the path "Twin", and a reference is stored as a path, so one to the second
    // could come back as the first. The save must fail instead, and its message must name both the
    // path and the field.
    scene.CreateObject("Hub")->AddComponent<Everything>()->target = second;
    std::string text;
    std::string error;
    EXPECT_FALSE(SaveLevelText(ctx, text, error));
    EXPECT_NE(error.find("Twin"), std::string::npos) << error;
    EXPECT_NE(error.find("target"), std::string::npos) << error;
}

TEST_F(LevelRoundTrip, EditModeRunsNoCreationSteps) {
    std::string text;
    {
        Context ctx;
        // Awakes are counted in the context's statics, so any that run while building stay behind
        // in this context and do not reach the loads below.
        ctx.scene().CreateObject("Counter")->AddComponent<CountsAwake>();
        ctx.scene().CreateObject("Other")->AddComponent<CountsAwake>();
        text = SaveOrDie(ctx);
    }
    for (const bool edit : {false, true}) {
        Context ctx;
        std::string error;
        ASSERT_TRUE(LoadLevelText(ctx, text, "count.json", error, LevelLoadOptions{.editMode = edit}))
            << error;
        EXPECT_EQ(ctx.Statics<level_test::AwakeCount>().awakes, edit ? 0 : 2) << "edit mode " << edit;
    }
    // A play load after an edit load in the same context runs creation steps again.
    Context ctx;
    std::string error;
    ASSERT_TRUE(LoadLevelText(ctx, text, "count.json", error, LevelLoadOptions{.editMode = true})) << error;
    ctx.scene().UnloadSceneObjects();
    ASSERT_TRUE(LoadLevelText(ctx, text, "count.json", error)) << error;
    // The edit load must add nothing and the play load 2, one for each component. An edit mode
    // that outlasted its load would leave 0 here.
    EXPECT_EQ(ctx.Statics<level_test::AwakeCount>().awakes, 2);
}

}  // namespace
}  // namespace lr
