/*
 * Builds a small city in a fresh scene for each test and checks the generated blocks: names,
 * order, positions, pit state and layers, and the error text on refusal. MakePlanner only fills in
 * fields; the blocks appear when UpdateCity runs, so gridObjects is read after it. The refusal
 * tests build a good city first, then spoil the input and compare gridObjects with a copy taken
 * before. The editor test reaches the commands through the authoring registry.
 */
#include "city/city_planner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/city_block.hpp"
#include "city_fixtures.hpp"
#include "platform/level/authoring.hpp"
#include "support/game_components.hpp"

namespace lr {
namespace {

class CityPlannerTest : public ::testing::Test {
protected:
    // Rows run along x and use sx, columns run along z and use sz, for blocks and tiles alike.
    // Generation is left to the test, which may still swap the template or the counts.
    CityPlanner* MakePlanner(int rows, int columns, int blockRows, int blockCols, float sx, float sz) {
        auto* planner = scene.CreateObject("City")->AddComponent<CityPlanner>();
        planner->blockTemplate = blocks;
        planner->rows = rows;
        planner->columns = columns;
        planner->blockRows = blockRows;
        planner->blockCols = blockCols;
        planner->blockSpacingX = sx;
        planner->blockSpacingZ = sz;
        return planner;
    }

    Context context;
    // Members are initialised in the order they are declared, so context must stay above this
    // reference, and the reference above the two templates that are built through it.
    Scene& scene = context.scene();
    TemplateRef tile = test::TileTemplate(scene);
    TemplateRef blocks = test::BlockTemplate(scene, tile, false);
};

TEST_F(CityPlannerTest, OneBlockTakesThePlannersCountsAndSpacing) {
    CityPlanner* planner = MakePlanner(1, 1, 10, 12, 2.0f, 3.0f);
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error)) << error;
    ASSERT_EQ(planner->gridObjects.size(), 1u);
    const GameObject& obj = *planner->gridObjects[0];
    EXPECT_EQ(obj.name, "BLOCK, r: 0, c: 0");
    EXPECT_EQ(obj.transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(obj.transform().parent(), &planner->transform());
    const CityBlock* block = obj.GetComponent<CityBlock>();
    EXPECT_EQ(block->rows, 10);
    EXPECT_EQ(block->columns, 12);
    EXPECT_EQ(block->xSpacing, 2.0f);
    EXPECT_EQ(block->zSpacing, 3.0f);
    EXPECT_EQ(block->gridObjects.size(), 120u);
    // The last tile is row 9, column 11, so it sits at 9 * 2 = 18 along x and 11 * 3 = 33 along z.
    EXPECT_EQ(block->gridObjects.back()->transform().localPosition(), (Vec3{18, 0, 33}));
}

TEST_F(CityPlannerTest, BlocksSitEdgeToEdgeInRowOrder) {
    CityPlanner* planner = MakePlanner(2, 2, 10, 12, 2.0f, 3.0f);
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error)) << error;
    struct Case {
        int r;
        int c;
        Vec3 position;
    };
    // A block measures 10 * 2 = 20 along x and 12 * 3 = 36 along z, one spacing past its last tile
    // at 18 and 33. The column changes fastest in the list.
    const Case cases[] = {{0, 0, {0, 0, 0}}, {0, 1, {0, 0, 36}}, {1, 0, {20, 0, 0}}, {1, 1, {20, 0, 36}}};
    ASSERT_EQ(planner->gridObjects.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const GameObject& obj = *planner->gridObjects[i];
        EXPECT_EQ(obj.name, "BLOCK, r: " + std::to_string(cases[i].r) + ", c: " + std::to_string(cases[i].c));
        EXPECT_EQ(obj.transform().localPosition(), cases[i].position);
    }
}

TEST_F(CityPlannerTest, PitBlocksComeFromTheTemplate) {
    TemplateRef pitBlocks = test::BlockTemplate(scene, tile, true);
    CityPlanner* planner = MakePlanner(1, 2, 8, 8, 2.0f, 2.0f);
    planner->blockTemplate = pitBlocks;
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error)) << error;
    for (const Ref<GameObject>& obj : planner->gridObjects) {
        const CityBlock* block = obj->GetComponent<CityBlock>();
        EXPECT_TRUE(block->isPit);
        ASSERT_TRUE(block->pit);
        EXPECT_EQ(&block->pit->transform().parent()->gameObject(), obj.Get());  // its own copy
        // Eight tiles at spacing 2 make a 16 by 16 block, and the pit sits at half of that.
        EXPECT_EQ(block->pit->transform().localPosition(), (Vec3{8, 0, 8}));
        EXPECT_EQ(block->pit->transform().localScale(), (Vec3{4, 1, 4}));
        EXPECT_TRUE(block->pit->activeSelf());
    }
}

TEST_F(CityPlannerTest, RegeneratingReplacesEveryChild) {
    CityPlanner* planner = MakePlanner(2, 1, 3, 3, 1.0f, 1.0f);
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error));
    const std::vector<Ref<GameObject>> before = planner->gridObjects;
    const Ref<GameObject> stray = scene.CreateObject("Stray", &planner->transform());
    planner->columns = 3;
    ASSERT_TRUE(planner->UpdateCity(error));
    for (const Ref<GameObject>& old : before) {
        EXPECT_FALSE(old);
    }
    // The stray was a child but never in gridObjects, so clearing has to go by the planner's
    // children and not by that list alone.
    EXPECT_FALSE(stray);
    EXPECT_EQ(planner->gridObjects.size(), 6u);
    // Two rows by three columns give 6, and an equal child count right after the call shows that
    // no old child lingers until a later frame.
    EXPECT_EQ(planner->transform().childCount(), 6u);
}

// A block's pit flag is the author's: regeneration hands it to the new block at the same row and
// column, whatever the counts became, and names the pits that fall outside the new grid.
TEST_F(CityPlannerTest, RegeneratingKeepsEachPitAtItsRowAndColumn) {
    CityPlanner* planner = MakePlanner(2, 3, 5, 5, 1.0f, 1.0f);
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error)) << error;
    // Looks the block up anew on each call, because UpdateCity replaces the objects and a kept
    // pointer would dangle.
    const auto block = [planner](size_t i) { return planner->gridObjects[i]->GetComponent<CityBlock>(); };
    // The index is r * columns + c, so with 3 columns 5 is row 1, column 2. In the later 3 x 2
    // grid index 5 is row 2, column 1, and a flag carried over by index would land on the wrong
    // block.
    block(1)->isPit = true;  // r: 0, c: 1
    block(5)->isPit = true;  // r: 1, c: 2
    EXPECT_TRUE(planner->PitsOutsideTheGrid().empty());

    planner->rows = 3;
    planner->columns = 2;
    // The counts are new but the blocks are still the old ones, so this has to be asked before
    // UpdateCity replaces them. Row 1 would still fit; column 2 is what falls outside.
    EXPECT_EQ(planner->PitsOutsideTheGrid(),
              std::vector<std::string>{"the pit of block \"BLOCK, r: 1, c: 2\", outside the new 3 x 2 grid"});
    ASSERT_TRUE(planner->UpdateCity(error)) << error;
    ASSERT_EQ(planner->gridObjects.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const bool pit = planner->gridObjects[i]->name == "BLOCK, r: 0, c: 1";
        EXPECT_EQ(block(i)->isPit, pit) << planner->gridObjects[i]->name;
        EXPECT_EQ(block(i)->pit->activeSelf(), pit) << planner->gridObjects[i]->name;
    }
}

// Counts that would make more objects than a level may hold are refused before anything is made.
TEST_F(CityPlannerTest, ACityTooLargeForALevelIsRefusedFirst) {
    CityPlanner* planner = MakePlanner(1, 1, 3, 3, 1.0f, 1.0f);
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error)) << error;
    const std::vector<Ref<GameObject>> before = planner->gridObjects;
    // 300 * 300 blocks of 300 * 300 tiles come to 8,100,000,000, more than a 32-bit int can hold,
    // so the limit cannot be checked with a plain int product.
    planner->rows = 300;
    planner->columns = 300;
    planner->blockRows = 300;
    planner->blockCols = 300;
    EXPECT_FALSE(planner->UpdateCity(error));
    EXPECT_NE(error.find("city planner 'City': the generation would make "), std::string::npos) << error;
    EXPECT_EQ(planner->gridObjects, before);
    EXPECT_TRUE(before[0]);
}

TEST_F(CityPlannerTest, FaultyTemplatesAreRefusedAndChangeNothing) {
    // Three faults at different depths: no CityBlock on the template, a block without its pit
    // child, and a block whose tile has no SidewalkPiece.
    const TemplateRef noBlock = test::Prop(scene, "NotABlock");
    const TemplateRef noPit = test::BlockTemplate(scene, tile, false, false);
    const TemplateRef badTiles = test::BlockTemplate(scene, test::Prop(scene, "PlainTile"), false);
    CityPlanner* planner = MakePlanner(1, 2, 3, 3, 1.0f, 1.0f);
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error));
    const std::vector<Ref<GameObject>> before = planner->gridObjects;
    for (const TemplateRef* bad : {&noBlock, &noPit, &badTiles}) {
        SCOPED_TRACE(bad->name);
        planner->blockTemplate = *bad;
        // Without this a message from the previous case would satisfy the check that an error was
        // written.
        error.clear();
        EXPECT_FALSE(planner->UpdateCity(error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(planner->gridObjects, before);
        EXPECT_EQ(planner->transform().childCount(), 2u);
    }
}

TEST_F(CityPlannerTest, UpdateLayerCoversBlocksTilesAndTileChildren) {
    context.layers().SetName(4, "Ground");
    CityPlanner* planner = MakePlanner(1, 2, 3, 3, 1.0f, 1.0f);
    planner->layerName = "Ground";
    std::string error;
    ASSERT_TRUE(planner->UpdateCity(error));
    ASSERT_TRUE(planner->UpdateLayer(error)) << error;
    for (const Ref<GameObject>& obj : planner->gridObjects) {
        EXPECT_EQ(obj->layer(), 4);
        const CityBlock* block = obj->GetComponent<CityBlock>();
        EXPECT_EQ(block->pit->layer(), 0);
        for (const Ref<GameObject>& t : block->gridObjects) {
            EXPECT_EQ(t->layer(), 4);
            EXPECT_EQ(t->transform().GetChild(0)->gameObject().layer(), 4);
            // The look below the tile changes; the detail below the look does not, so the walk
            // stops one level under each tile.
            EXPECT_EQ(t->transform().GetChild(0)->GetChild(0)->gameObject().layer(), 0);
        }
    }
    planner->layerName = "Missing";
    EXPECT_FALSE(planner->UpdateLayer(error));
}

TEST_F(CityPlannerTest, CommandsAreOfferedToTheEditor) {
    RegisterCityComponents();
    const AuthoringRegistry& authoring = AuthoringRegistry::Global();
    struct Case {
        const char* type;
        const char* command;
    };
    const Case cases[] = {{"CityPlanner", "UpdateCity"},  {"CityPlanner", "UpdateLayer"},
                          {"CityBlock", "UpdateBlock"},   {"SidewalkPiece", "ChangeVisual"},
                          {"GridPlacer", "UpdateGrid"},   {"GridPlacer", "UpdateLayer"},
                          {"DividerPlacer", "UpdateGrid"}};
    for (const Case& c : cases) {
        EXPECT_NE(authoring.Find(c.type, c.command), nullptr) << c.type << "." << c.command;
    }
    EXPECT_EQ(authoring.RerunsFor("CityPlanner", "blockCols"), std::vector<std::string>{"UpdateCity"});
    EXPECT_EQ(authoring.RerunsFor("CityBlock", "rows"), std::vector<std::string>{"UpdateBlock"});

    // A failing command reports its message through the editor's context.
    CityPlanner* planner = MakePlanner(1, 1, 3, 3, 1.0f, 1.0f);
    planner->blockTemplate = test::Prop(scene, "NotABlock");
    AuthoringContext ctx(context);
    EXPECT_FALSE(authoring.Find("CityPlanner", "UpdateCity")->run(*planner, ctx));
    EXPECT_NE(ctx.error().find("NotABlock"), std::string::npos);
    planner->blockTemplate = blocks;
    // A second context, since the first one already holds an error.
    AuthoringContext ok(context);
    EXPECT_TRUE(authoring.Find("CityPlanner", "UpdateCity")->run(*planner, ok));
    EXPECT_FALSE(ok.failed());
}

}  // namespace
}  // namespace lr
