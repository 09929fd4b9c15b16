/*
 * Checks two generators that fill a parent object with copies of templates: a grid of props, and
 * divider rows with a cap at each end. A test sets fields, calls UpdateGrid and reads gridObjects,
 * where the order is row by row. The refusal tests generate a good result first and compare
 * against it after spoiling a template. One test runs a whole load instead, in which the grid
 * generates itself and a reader component notes what it finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/divider_placer.hpp"
#include "city/grid_placer.hpp"
#include "city_fixtures.hpp"

namespace lr {
namespace {

// Reads the start positions at its own creation, as the match manager does.
class StartReader final : public Component {
    LR_COMPONENT(StartReader)
public:
    Ref<GridPlacer> grid;
    std::vector<std::string> seen;
    // Follows grid without a check, so it has to be set before EndLoad lets the creation steps
    // run. A ref whose object is destroyed is noted by a marker, so an outdated list shows up as a
    // plain mismatch.
    void Awake() override {
        for (const Ref<GameObject>& obj : grid->gridObjects) {
            seen.push_back(obj ? obj->name : "<gone>");
        }
    }
};

class PlacerTest : public ::testing::Test {
protected:
    GridPlacer* MakeGrid(int rows, int columns, float xs, float zs) {
        auto* grid = scene.CreateObject("Grid")->AddComponent<GridPlacer>();
        grid->templates = {crate};
        grid->rows = rows;
        grid->columns = columns;
        grid->xSpacing = xs;
        grid->zSpacing = zs;
        return grid;
    }
    // Each call makes another parent object, so the tests that loop over cases destroy it at the
    // end of each pass.
    DividerPlacer* MakeDividers(int rows, int columns) {
        auto* d = scene.CreateObject("Dividers")->AddComponent<DividerPlacer>();
        d->endCap = cap;
        d->center = mid;
        d->rows = rows;
        d->columns = columns;
        d->xSpacing = 3.0f;
        d->zSpacing = 2.0f;
        return d;
    }

    Context context;
    Scene& scene = context.scene();
    TemplateRef crate = test::Prop(scene, "Crate");
    TemplateRef cap = test::Prop(scene, "EndCap");
    TemplateRef mid = test::Prop(scene, "Middle");
};

TEST_F(PlacerTest, GridPlacesRowByRow) {
    GridPlacer* grid = MakeGrid(2, 3, 4.0f, 5.0f);
    std::string error;
    ASSERT_TRUE(grid->UpdateGrid(error)) << error;
    ASSERT_EQ(grid->gridObjects.size(), 6u);
    size_t i = 0;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c, ++i) {
            const GameObject& obj = *grid->gridObjects[i];
            EXPECT_EQ(obj.name, "CRATE, r: " + std::to_string(r) + ", c: " + std::to_string(c));
            EXPECT_EQ(obj.transform().localPosition(), (Vec3{4.0f * r, 0, 5.0f * c}));
            EXPECT_EQ(obj.transform().parent(), &grid->transform());
        }
    }
    // Index 5 is 1 * 3 + 2, the last cell: x is 4 * 1 and z is 5 * 2. Written out as numbers, it
    // does not repeat the formula of the loop.
    EXPECT_EQ(grid->gridObjects[5]->transform().localPosition(), (Vec3{4, 0, 10}));
    EXPECT_EQ(grid->gridObjects[5]->name, "CRATE, r: 1, c: 2");
}

TEST_F(PlacerTest, RegeneratingRemovesHandPlacedChildrenToo) {
    GridPlacer* grid = MakeGrid(1, 2, 1.0f, 1.0f);
    std::string error;
    ASSERT_TRUE(grid->UpdateGrid(error));
    const Ref<GameObject> byHand = scene.CreateObject("ByHand", &grid->transform());
    const Ref<GameObject> placed = grid->gridObjects[0];
    ASSERT_TRUE(grid->UpdateGrid(error));
    EXPECT_FALSE(byHand);
    EXPECT_FALSE(placed);
    EXPECT_EQ(grid->transform().childCount(), 2u);
}

TEST_F(PlacerTest, RandomTemplatesDrawOncePerCell) {
    const TemplateRef barrel = test::Prop(scene, "Barrel");
    const TemplateRef cone = test::Prop(scene, "Cone");
    GridPlacer* grid = MakeGrid(3, 4, 1.0f, 1.0f);
    grid->templates = {crate, barrel, cone};
    grid->randomizeTemplates = true;
    context.random().Seed(5);
    // A second generator with the same seed replays the draws, so the expected template of each
    // cell is known.
    Random mirror(5);
    std::string error;
    ASSERT_TRUE(grid->UpdateGrid(error));
    const std::string names[] = {"CRATE", "BARREL", "CONE"};
    for (size_t i = 0; i < grid->gridObjects.size(); ++i) {
        const std::string& name = grid->gridObjects[i]->name;
        EXPECT_EQ(name.substr(0, name.find(',')), names[mirror.Range(0, 3)]);
    }
    // Equal states mean exactly one draw for each of the 12 cells; a further draw would shift the
    // results of whatever uses the generator next.
    EXPECT_EQ(context.random().State(), mirror.State());
}

TEST_F(PlacerTest, GridFaultsAreRefusedAndChangeNothing) {
    GridPlacer* grid = MakeGrid(1, 2, 1.0f, 1.0f);
    std::string error;
    ASSERT_TRUE(grid->UpdateGrid(error));
    const std::vector<Ref<GameObject>> before = grid->gridObjects;
    struct Case {
        const char* name;
        std::vector<TemplateRef> templates;
        bool randomize;
    };
    // In the last case two cells could both happen to draw the crate, yet the missing second
    // template has to be refused whatever the draws would be.
    const Case cases[] = {{"empty templates", {}, false},
                          {"missing first template", {TemplateRef{"Gone", nullptr}}, false},
                          {"missing random template", {crate, TemplateRef{"Gone", nullptr}}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->templates = c.templates;
        grid->randomizeTemplates = c.randomize;
        error.clear();
        EXPECT_FALSE(grid->UpdateGrid(error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(grid->gridObjects, before);
        for (const Ref<GameObject>& obj : before) {
            EXPECT_TRUE(obj);
        }
    }
    // Zero cells need no template: the grid is just emptied.
    grid->rows = 0;
    // The templates still hold the missing entry of the last case, with random choice on, and the
    // call succeeds all the same.
    EXPECT_TRUE(grid->UpdateGrid(error));
    EXPECT_TRUE(grid->gridObjects.empty());
    EXPECT_EQ(grid->transform().childCount(), 0u);
}

TEST_F(PlacerTest, GridLayerCoversChildrenAndGrandchildren) {
    context.layers().SetName(6, "Walkable");
    GridPlacer* grid = MakeGrid(1, 2, 1.0f, 1.0f);
    std::string error;
    ASSERT_TRUE(grid->UpdateGrid(error));
    GameObject* byHand = scene.CreateObject("ByHand", &grid->transform());
    GameObject* grandchild = scene.CreateObject("Grandchild", &byHand->transform());
    GameObject* deeper = scene.CreateObject("Deeper", &grandchild->transform());
    // The name registered above has to match the placer's default, since layerName is not set
    // before this call.
    EXPECT_EQ(grid->layerName, "Walkable");
    ASSERT_TRUE(grid->UpdateLayer(error)) << error;
    for (const Ref<GameObject>& obj : grid->gridObjects) {
        EXPECT_EQ(obj->layer(), 6);
    }
    EXPECT_EQ(byHand->layer(), 6);
    EXPECT_EQ(grandchild->layer(), 6);
    // Two levels below the grid are covered, placed by hand or not; the third level and the grid's
    // own object keep layer 0.
    EXPECT_EQ(deeper->layer(), 0);
    EXPECT_EQ(grid->gameObject().layer(), 0);
    grid->layerName = "Nowhere";
    EXPECT_FALSE(grid->UpdateLayer(error));
}

// A grid that makes itself at creation does so before any other creation step of the scene, so a
// reader created earlier in the load still sees the new objects.
TEST_F(PlacerTest, MakeOnAwakeGridIsBuiltBeforeOtherCreationSteps) {
    // Creation steps wait until EndLoad, which leaves time to fill in the fields and link the
    // reader to the grid.
    scene.BeginLoad();
    // Created before the grid on purpose: in plain creation order its Awake would run first and
    // note the old object's name.
    auto* reader = scene.CreateObject("Manager")->AddComponent<StartReader>();
    auto* grid = scene.CreateObject("Starts")->AddComponent<GridPlacer>();
    grid->templates = {crate};
    grid->rows = 1;
    grid->columns = 2;
    grid->makeOnAwake = true;
    GameObject* stale = scene.CreateObject("OLD, r: 0, c: 0", &grid->transform());
    grid->gridObjects = {Ref<GameObject>(stale)};
    reader->grid = grid;
    scene.EndLoad();
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"CRATE, r: 0, c: 0", "CRATE, r: 0, c: 1"}));
    EXPECT_EQ(grid->CreationPriority(), GridPlacer::kMakeOnAwakePriority);
    grid->makeOnAwake = false;
    EXPECT_EQ(grid->CreationPriority(), 0);
}

TEST_F(PlacerTest, DividerRowsHaveCapsAtBothEnds) {
    struct Piece {
        std::string name;
        float z;
        bool turned;
    };
    struct Case {
        int columns;
        std::vector<Piece> pieces;
    };
    // With a spacing of 2, column 0 sits one step in at z 2, the same place as column 1, and later
    // columns at 2 * c: four columns give 2, 2, 4, 6. The last column gets the turned cap, and a
    // single column counts as the last.
    const Case cases[] = {
        {1, {{"ENDCAP, r: 0, c: 0", 2, true}}},
        {2, {{"ENDCAP, r: 0, c: 0", 2, false}, {"ENDCAP, r: 0, c: 1", 2, true}}},
        {4,
         {{"ENDCAP, r: 0, c: 0", 2, false},
          {"MIDDLE, r: 0, c: 1", 2, false},
          {"MIDDLE, r: 0, c: 2", 4, false},
          {"ENDCAP, r: 0, c: 3", 6, true}}},
    };
    const Quat turned = Quat::Euler({0, 180, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        DividerPlacer* d = MakeDividers(1, c.columns);
        std::string error;
        ASSERT_TRUE(d->UpdateGrid(error)) << error;
        ASSERT_EQ(d->gridObjects.size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Transform& t = d->gridObjects[i]->transform();
            EXPECT_EQ(d->gridObjects[i]->name, c.pieces[i].name);
            EXPECT_EQ(t.localPosition(), (Vec3{0, 0, c.pieces[i].z}));
            EXPECT_EQ(t.localRotation(), c.pieces[i].turned ? turned : Quat::Identity());
        }
        scene.DestroyImmediate(&d->gameObject());
    }
}

TEST_F(PlacerTest, DividerRowsStackAlongX) {
    DividerPlacer* d = MakeDividers(2, 3);
    std::string error;
    ASSERT_TRUE(d->UpdateGrid(error));
    ASSERT_EQ(d->gridObjects.size(), 6u);
    EXPECT_EQ(d->gridObjects[3]->name, "ENDCAP, r: 1, c: 0");
    // Index 4 is row 1, column 1 of three columns: x is 1 * 3 and z is 1 * 2.
    EXPECT_EQ(d->gridObjects[4]->transform().localPosition(), (Vec3{3, 0, 2}));
    const Ref<GameObject> first = d->gridObjects[0];
    ASSERT_TRUE(d->UpdateGrid(error));
    EXPECT_FALSE(first);
    EXPECT_EQ(d->transform().childCount(), 6u);
}

TEST_F(PlacerTest, DividerFaultsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        int columns;
        bool dropCap;
        bool dropCenter;
        bool fails;
    };
    // The first and last columns are caps, so a middle piece is first needed at three columns: 3 -
    // 2 = 1.
    const Case cases[] = {{"no end cap", 1, true, false, true},
                          {"no centre with three columns", 3, false, true, true},
                          {"no centre needed for two columns", 2, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DividerPlacer* d = MakeDividers(1, c.columns);
        std::string error;
        // Run with both templates in place, so that a refused second run has something to leave
        // untouched.
        ASSERT_TRUE(d->UpdateGrid(error));
        const std::vector<Ref<GameObject>> before = d->gridObjects;
        if (c.dropCap) {
            d->endCap = {};
        }
        if (c.dropCenter) {
            d->center = {};
        }
        EXPECT_EQ(d->UpdateGrid(error), !c.fails);
        // A successful run replaces the objects, so the earlier list is only compared after a
        // refusal.
        if (c.fails) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(d->gridObjects, before);
            EXPECT_TRUE(before[0]);
        }
        scene.DestroyImmediate(&d->gameObject());
    }
}

}  // namespace
}  // namespace lr
