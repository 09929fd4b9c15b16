/*
 * Builds city blocks tile by tile and checks them against grids written by hand. Most tests
 * configure a block, run UpdateBlock, then read the result back through gridObjects, the pit and
 * the piece on a tile; the TileRules test calls ChooseTile directly and only counts pieces.
 * ExpectTiles does the full per-tile comparison, while the larger pit test also replays the random
 * draws with a second generator. That replay works only if both generators start from the same
 * seed and draw in the same order.
 */
#include "city/city_block.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/tile_rules.hpp"
#include "city_fixtures.hpp"

namespace lr {
namespace {

using P = SideWalkPart;
using Grid = std::vector<std::vector<TileChoice>>;

// gridObjects is row-major: in a block with 7 columns, row 2, column 3 is entry 2 * 7 + 3 = 17. An
// index past the end throws from at(), but the piece itself is dereferenced unchecked, so the tile
// must carry a SidewalkPiece.
const SidewalkPiece& PieceAt(const CityBlock& block, int r, int c) {
    return *block.gridObjects.at(static_cast<size_t>(r * block.columns + c))->GetComponent<SidewalkPiece>();
}

// Checks every tile against the expected grid: piece, turn, name, place, look and rotation.
void ExpectTiles(const CityBlock& block, const Grid& expected) {
    // Guards the indexing below. A failed ASSERT here leaves only this helper, so the calling test
    // carries on after it. The expected grid is indexed without a range check and must have at
    // least rows by columns entries.
    ASSERT_EQ(block.gridObjects.size(), static_cast<size_t>(block.rows * block.columns));
    for (int r = 0; r < block.rows; ++r) {
        for (int c = 0; c < block.columns; ++c) {
            SCOPED_TRACE("r " + std::to_string(r) + ", c " + std::to_string(c));
            const SidewalkPiece& piece = PieceAt(block, r, c);
            const TileChoice want = expected[static_cast<size_t>(r)][static_cast<size_t>(c)];
            EXPECT_EQ(piece.part, want.part);
            EXPECT_EQ(piece.rotationIdx, want.rotationIdx);
            const GameObject& tile = piece.gameObject();
            EXPECT_EQ(tile.name, "TILE, r: " + std::to_string(r) + ", c: " + std::to_string(c));
            EXPECT_EQ(&tile.transform().parent()->gameObject(), &block.gameObject());
            // Rows advance along x and columns along z, so swapping them would show up here even
            // on a square block.
            EXPECT_EQ(tile.transform().localPosition(), (Vec3{block.xSpacing * static_cast<float>(r), 0,
                                                              block.zSpacing * static_cast<float>(c)}));
            for (size_t i = 0; i < piece.visuals.size(); ++i) {
                // The enum value of the part doubles as the index of its look, so the order of
                // visuals on the tile template has to follow SideWalkPart.
                EXPECT_EQ(piece.visuals[i]->activeSelf(), i == static_cast<size_t>(want.part))
                    << "look " << i;
                EXPECT_EQ(&piece.visuals[i]->transform().parent()->gameObject(),
                          &tile);  // the copy's own looks
            }
            // Center tiles ignore their rotation index and keep the turn the template came with;
            // the others take the turn their index selects.
            const Vec3 turn = want.part == P::Center ? test::kTemplateTurn
                                                     : test::kTurns[static_cast<size_t>(want.rotationIdx)];
            // Compares where the x axis ends up instead of the quaternions themselves, because q
            // and -q are the same rotation and rounding may differ.
            EXPECT_TRUE(ApproxEqual(tile.transform().localRotation() * Vec3{1, 0, 0},
                                    Quat::Euler(turn) * Vec3{1, 0, 0}));
        }
    }
}

// GoogleTest constructs a new fixture for each test, so scenes, layer names and random state don't
// leak between tests. Member order matters: scene refers into context, and tile is created in
// scene.
class CityBlockTest : public ::testing::Test {
protected:
    Context context;
    Scene& scene = context.scene();
    TemplateRef tile = test::TileTemplate(scene);
};

TEST_F(CityBlockTest, SevenBySevenOrdinaryBlock) {
    CityBlock* block = test::MakeBlock(scene, tile, 7, 7, false, 2.0f);
    std::string error;
    ASSERT_TRUE(block->UpdateBlock(error)) << error;
    // Rows 2 to 4 are identical: road on both outer columns, edge just inside, and a run of three
    // center tiles between.
    const std::vector<TileChoice> middle = {{P::Road, 2},   {P::Edge, 0}, {P::Center, 0}, {P::Center, 0},
                                            {P::Center, 0}, {P::Edge, 1}, {P::Road, 3}};
    const Grid expected = {
        {{P::Bare, 0},
         {P::Crossing, 2},
         {P::Road, 1},
         {P::Road, 1},
         {P::Road, 1},
         {P::Crossing, 2},
         {P::Bare, 0}},
        {{P::Crossing, 0},
         {P::Corner, 0},
         {P::Edge, 2},
         {P::Edge, 2},
         {P::Edge, 2},
         {P::Corner, 2},
         {P::Crossing, 0}},
        middle,
        middle,
        middle,
        {{P::Crossing, 0},
         {P::Corner, 3},
         {P::Edge, 3},
         {P::Edge, 3},
         {P::Edge, 3},
         {P::Corner, 1},
         {P::Crossing, 0}},
        {{P::Bare, 0},
         {P::Crossing, 2},
         {P::Road, 0},
         {P::Road, 0},
         {P::Road, 0},
         {P::Crossing, 2},
         {P::Bare, 0}},
    };
    ExpectTiles(*block, expected);
    EXPECT_FALSE(block->pit->activeSelf());
}

// Repeats the block for twelve seeds, since a single seed might give a ring without any
// construction. The expected grid is rebuilt for each seed from the mirror generator.
TEST_F(CityBlockTest, EightByEightPitBlockWithItsConstructionDraws) {
    bool sawConstruction = false;
    bool sawPlainEdge = false;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        context.random().Seed(seed);
        // Seeded like the context's generator, so it yields the same sequence, provided that
        // nothing draws from the context between the seeding and UpdateBlock.
        Random mirror(seed);
        // The ring around the pit, in generation order; each tile draws once.
        auto ring = [&mirror](int rotation) {
            // One draw per call, whatever the outcome: a value of 0.1 gives Construction, 0.2 or
            // more gives Edge. Calls to ring must therefore follow the generator's row by row,
            // column by column order.
            return TileChoice{mirror.Value() < 0.2f ? P::Construction : P::Edge, rotation};
        };
        const std::vector<TileChoice> top = {{P::Bare, 0}, {P::Crossing, 2}, {P::Road, 1},     {P::Road, 1},
                                             {P::Road, 1}, {P::Road, 1},     {P::Crossing, 2}, {P::Bare, 0}};
        Grid expected(8);
        expected[0] = top;
        expected[1] = {{P::Crossing, 0}, {P::Corner, 0}, {P::Edge, 2},   {P::Edge, 2},
                       {P::Edge, 2},     {P::Edge, 2},   {P::Corner, 2}, {P::Crossing, 0}};
        expected[2] = {{P::Road, 2}, {P::Edge, 0}, {P::Center, 0}};
        expected[2].push_back(ring(3));
        expected[2].push_back(ring(3));
        expected[2].insert(expected[2].end(), {{P::Center, 0}, {P::Edge, 1}, {P::Road, 3}});
        // The ring's left tile is drawn before its right one; the pit tiles between them draw
        // nothing. The eight draws are two in row 2, two each in rows 3 and 4, and two in row 5.
        for (int r = 3; r <= 4; ++r) {
            auto& row = expected[static_cast<size_t>(r)];
            row = {{P::Road, 2}, {P::Edge, 0}};
            row.push_back(ring(1));
            row.insert(row.end(), {{P::Pit, 0}, {P::Pit, 0}});
            row.push_back(ring(0));
            row.insert(row.end(), {{P::Edge, 1}, {P::Road, 3}});
        }
        expected[5] = {{P::Road, 2}, {P::Edge, 0}, {P::Center, 0}};
        expected[5].push_back(ring(2));
        expected[5].push_back(ring(2));
        expected[5].insert(expected[5].end(), {{P::Center, 0}, {P::Edge, 1}, {P::Road, 3}});
        expected[6] = {{P::Crossing, 0}, {P::Corner, 3}, {P::Edge, 3},   {P::Edge, 3},
                       {P::Edge, 3},     {P::Edge, 3},   {P::Corner, 1}, {P::Crossing, 0}};
        expected[7] = {{P::Bare, 0}, {P::Crossing, 2}, {P::Road, 0},     {P::Road, 0},
                       {P::Road, 0}, {P::Road, 0},     {P::Crossing, 2}, {P::Bare, 0}};

        CityBlock* block = test::MakeBlock(scene, tile, 8, 8, true, 2.0f);
        std::string error;
        ASSERT_TRUE(block->UpdateBlock(error)) << error;
        ExpectTiles(*block, expected);
        // Only the eight ring tiles drew.
        EXPECT_EQ(context.random().State(), mirror.State());
        for (const auto& row : expected) {
            for (const TileChoice& t : row) {
                sawConstruction = sawConstruction || t.part == P::Construction;
            }
        }
        // Looks at one ring tile only, because the outer edge ring puts Edge in every expected
        // grid. Construction comes from the ring alone, so the scan above may cover the whole
        // grid.
        sawPlainEdge = sawPlainEdge || PieceAt(*block, 2, 3).part == P::Edge;
        // The pit fills the block's middle, built for half the block's size.
        EXPECT_TRUE(block->pit->activeSelf());
        EXPECT_EQ(block->pit->transform().localPosition(), (Vec3{8, 0, 8}));
        // Scale follows the tile counts: 8 / 2 = 4 both ways.
        EXPECT_EQ(block->pit->transform().localScale(), (Vec3{4, 1, 4}));
        scene.DestroyImmediate(&block->gameObject());
    }
    // Without these two checks the test could pass with one of the ring's outcomes never having
    // come up.
    EXPECT_TRUE(sawConstruction);
    EXPECT_TRUE(sawPlainEdge);
}

// Unequal sides reveal a mix-up of rows and columns that a square block would hide. Only the kinds
// of piece are checked, not their turns.
TEST_F(CityBlockTest, SixByNineBlock) {
    CityBlock* block = test::MakeBlock(scene, tile, 6, 9, false);
    std::string error;
    ASSERT_TRUE(block->UpdateBlock(error)) << error;
    // Crossings sit one tile in from the ends of the border rows: columns 1 and 9 - 2 = 7, in rows
    // 0 and 6 - 1 = 5.
    for (const int c : {1, 7}) {
        EXPECT_EQ(PieceAt(*block, 0, c).part, P::Crossing);
        EXPECT_EQ(PieceAt(*block, 5, c).part, P::Crossing);
    }
    for (int c = 2; c <= 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(PieceAt(*block, 0, c).part, P::Road);
        EXPECT_EQ(PieceAt(*block, 5, c).part, P::Road);
        EXPECT_EQ(PieceAt(*block, 1, c).part, P::Edge);
        EXPECT_EQ(PieceAt(*block, 4, c).part, P::Edge);
        EXPECT_EQ(PieceAt(*block, 2, c).part, P::Center);
        EXPECT_EQ(PieceAt(*block, 3, c).part, P::Center);
    }
    EXPECT_EQ(PieceAt(*block, 1, 1).part, P::Corner);
    EXPECT_EQ(PieceAt(*block, 4, 7).part, P::Corner);
}

TEST_F(CityBlockTest, RegeneratingKeepsThePitAndReplacesEverythingElse) {
    CityBlock* block = test::MakeBlock(scene, tile, 7, 7, true);
    std::string error;
    ASSERT_TRUE(block->UpdateBlock(error)) << error;
    // A copy, because UpdateBlock refills gridObjects. The Refs turn false once their objects are
    // destroyed, which is what the loop below relies on.
    const std::vector<Ref<GameObject>> oldTiles = block->gridObjects;
    // A child of the block that is not listed in gridObjects. Regenerating removes it too, so
    // nothing but the pit survives under a block.
    const Ref<GameObject> handPlaced = scene.CreateObject("HandPlaced", &block->transform());
    GameObject* pit = block->pit.Get();
    block->rows = 5;
    ASSERT_TRUE(block->UpdateBlock(error)) << error;
    for (const Ref<GameObject>& old : oldTiles) {
        EXPECT_FALSE(old);  // gone at once, not at the end of the frame
    }
    EXPECT_FALSE(handPlaced);
    EXPECT_EQ(block->pit.Get(), pit);
    EXPECT_EQ(block->gridObjects.size(), 35u);
    // 5 * 7 = 35 new tiles plus the pit that was kept.
    EXPECT_EQ(block->transform().childCount(), 36u);
    EXPECT_EQ(block->pit->transform().localScale(), (Vec3{2.5f, 1, 3.5f}));
}

TEST_F(CityBlockTest, MakeOnAwakeGeneratesAtCreation) {
    auto proto = scene.CreatePrototype("AutoBlock");
    auto* tmplBlock = proto->AddComponent<CityBlock>();
    tmplBlock->tileTemplate = tile;
    tmplBlock->pit = scene.CreatePrototypeChild(*proto, "Pit");
    tmplBlock->rows = 3;
    tmplBlock->columns = 4;
    tmplBlock->makeOnAwake = true;
    // UpdateBlock is not called here; with makeOnAwake set, the tiles exist by the time
    // Instantiate returns.
    GameObject* obj = scene.Instantiate(TemplateRef{"AutoBlock", proto});
    const CityBlock* block = obj->GetComponent<CityBlock>();
    EXPECT_EQ(block->gridObjects.size(), 12u);
    // The copy must point at its own pit child, not at the one in the prototype.
    EXPECT_EQ(block->pit.Get(), &obj->transform().Find("Pit")->gameObject());
    tmplBlock->makeOnAwake = false;
    EXPECT_TRUE(
        scene.Instantiate(TemplateRef{"AutoBlock", proto})->GetComponent<CityBlock>()->gridObjects.empty());
}

TEST_F(CityBlockTest, FaultyBlocksAreRefusedAndChangeNothing) {
    TemplateRef bare = test::Prop(scene, "BareTile");
    auto fewTurnsProto = scene.CreatePrototype("FewTurns");
    fewTurnsProto->AddComponent<SidewalkPiece>()->pieceRotations = {{0, 0, 0}};
    const TemplateRef fewTurns = test::Keep(scene, fewTurnsProto);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can't capture; the faulty templates are handed
        // in as arguments instead.
        void (*breakIt)(CityBlock&, const TemplateRef& bare, const TemplateRef& fewTurns);
    };
    const Case cases[] = {
        {"tile template without a SidewalkPiece",
         [](CityBlock& b, const TemplateRef& t, const TemplateRef&) { b.tileTemplate = t; }},
        {"missing tile template",
         [](CityBlock& b, const TemplateRef&, const TemplateRef&) { b.tileTemplate = {}; }},
        {"tile template with too few turns",
         [](CityBlock& b, const TemplateRef&, const TemplateRef& f) { b.tileTemplate = f; }},
        {"block without its pit",
         [](CityBlock& b, const TemplateRef&, const TemplateRef&) { b.pit.Reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityBlock* block = test::MakeBlock(scene, tile, 7, 7, false);
        std::string error;
        // A good build comes first, so that a refused update has tiles it could wrongly destroy.
        ASSERT_TRUE(block->UpdateBlock(error));
        const std::vector<Ref<GameObject>> before = block->gridObjects;
        c.breakIt(*block, bare, fewTurns);
        EXPECT_FALSE(block->UpdateBlock(error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(block->gridObjects, before);
        // The list being unchanged doesn't prove that the objects still exist, so each Ref is
        // tested as well.
        for (const Ref<GameObject>& t : before) {
            EXPECT_TRUE(t);
        }
        scene.DestroyImmediate(&block->gameObject());
    }
}

// The rings hold whatever the block's size: count the pieces of every block from 5 x 5 to 12 x 12.
TEST(TileRules, RingsHoldForEverySize) {
    // The seed doesn't affect the result: the only random choice is between Edge and Construction,
    // and those two are counted together.
    Random random(3);
    for (int R = 5; R <= 12; ++R) {
        for (int C = 5; C <= 12; ++C) {
            SCOPED_TRACE(std::to_string(R) + " x " + std::to_string(C));
            for (const bool isPit : {false, true}) {
                // Indexed by the part's enum value, so the array has to grow if SideWalkPart gains
                // a value of 8 or more.
                int counts[8] = {};
                for (int r = 0; r < R; ++r) {
                    for (int c = 0; c < C; ++c) {
                        const TileChoice t = ChooseTile(r, c, R, C, isPit, random);
                        ++counts[static_cast<int>(t.part)];
                        EXPECT_GE(t.rotationIdx, 0);
                        EXPECT_LT(t.rotationIdx, 4);
                    }
                }
                EXPECT_EQ(counts[static_cast<int>(P::Bare)], 4);
                EXPECT_EQ(counts[static_cast<int>(P::Corner)], 4);
                EXPECT_EQ(counts[static_cast<int>(P::Crossing)], 8);
                // For 7 x 7 the border has 24 tiles: 4 bare, 8 crossings and 2 * 3 + 2 * 3 = 12
                // roads.
                EXPECT_EQ(counts[static_cast<int>(P::Road)], 2 * (R - 4) + 2 * (C - 4));
                if (!isPit) {
                    EXPECT_EQ(counts[static_cast<int>(P::Edge)], 2 * (R - 4) + 2 * (C - 4));
                    EXPECT_EQ(counts[static_cast<int>(P::Center)], (R - 4) * (C - 4));
                } else if (R >= 7 && C >= 7) {
                    // For 8 x 8 this is 2 * 2 + 2 * 2 = 8, around a pit of 4 tiles, with the 4
                    // center tiles at the ring's corners.
                    const int ring = 2 * (R - 6) + 2 * (C - 6);
                    EXPECT_EQ(counts[static_cast<int>(P::Pit)], (R - 6) * (C - 6));
                    EXPECT_EQ(counts[static_cast<int>(P::Center)], 4);
                    EXPECT_EQ(counts[static_cast<int>(P::Edge)] + counts[static_cast<int>(P::Construction)],
                              2 * (R - 4) + 2 * (C - 4) + ring);
                }
            }
        }
    }
}

// An empty block counts as success, not as an error, and its pit stays.
TEST_F(CityBlockTest, ZeroRowsMakeNothing) {
    CityBlock* block = test::MakeBlock(scene, tile, 0, 5, false);
    std::string error;
    EXPECT_TRUE(block->UpdateBlock(error));
    EXPECT_TRUE(block->gridObjects.empty());
    EXPECT_EQ(block->transform().childCount(), 1u);  // the pit
}

TEST_F(CityBlockTest, ChangeVisualShowsOneLookAndTurnsAllButCenter) {
    GameObject* obj = scene.Instantiate(tile);
    auto* piece = obj->GetComponent<SidewalkPiece>();
    struct Case {
        P part;
        int32_t rotation;
    };
    // One piece goes through the cases in turn, so each step must also hide the previous look.
    // Center follows Pit and must keep Pit's turn 3 despite its own index 2. Crossing has to stay
    // last, since the refusal check below expects its look.
    for (const Case c : {Case{P::Road, 1}, Case{P::Pit, 3}, Case{P::Center, 2}, Case{P::Crossing, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.part));
        const Quat before = obj->transform().localRotation();
        piece->part = c.part;
        piece->rotationIdx = c.rotation;
        std::string error;
        ASSERT_TRUE(piece->ChangeVisual(error)) << error;
        for (size_t i = 0; i < piece->visuals.size(); ++i) {
            EXPECT_EQ(piece->visuals[i]->activeSelf(), i == static_cast<size_t>(c.part));
        }
        const Quat want = c.part == P::Center ? before : Quat::Euler(test::kTurns[c.rotation]);
        EXPECT_EQ(obj->transform().localRotation(), want);
    }
    // A turn the tile does not have is refused and changes nothing.
    piece->part = P::Edge;
    // Valid turns are 0 to 3, so 4 is the first one out of range.
    piece->rotationIdx = 4;
    std::string error;
    EXPECT_FALSE(piece->ChangeVisual(error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(piece->visuals[static_cast<size_t>(P::Crossing)]->activeSelf());
    // A tile with fewer looks than pieces shows none for the missing one.
    piece->visuals.resize(3);
    piece->part = P::Road;
    piece->rotationIdx = 0;
    // Unlike a missing turn, a missing look is no error: the call succeeds and the remaining looks
    // are all switched off.
    EXPECT_TRUE(piece->ChangeVisual(error));
    for (const Ref<GameObject>& look : piece->visuals) {
        EXPECT_FALSE(look->activeSelf());
    }
}

TEST_F(CityBlockTest, UpdateLayerCoversTilesAndTheirChildrenOnly) {
    // UpdateLayer finds the layer by name, so the name must be registered first.
    context.layers().SetName(9, "City");
    CityBlock* block = test::MakeBlock(scene, tile, 4, 4, true);
    std::string error;
    ASSERT_TRUE(block->UpdateBlock(error));
    ASSERT_TRUE(block->UpdateLayer("City", error)) << error;
    const GameObject& first = *block->gridObjects[0];
    EXPECT_EQ(first.layer(), 9);
    EXPECT_EQ(first.transform().GetChild(0)->gameObject().layer(), 9);
    // Only the tile and its direct children change layer; a grandchild keeps layer 0, as do the
    // pit and the block itself.
    EXPECT_EQ(first.transform().GetChild(0)->GetChild(0)->gameObject().layer(), 0);
    EXPECT_EQ(block->pit->layer(), 0);
    EXPECT_EQ(block->gameObject().layer(), 0);
    EXPECT_FALSE(block->UpdateLayer("NoSuchLayer", error));
    EXPECT_NE(error.find("NoSuchLayer"), std::string::npos);
}

}  // namespace
}  // namespace lr
