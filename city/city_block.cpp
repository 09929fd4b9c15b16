/*
 * Builds one block's tiles and sets up its pit object. UpdateBlock makes its checks first, then
 * gives FillGrid two steps for each cell: one creates and places the tile, the other applies the
 * part and turn that ChooseTile picks. CanGenerate and GeneratedSize take the tile counts as
 * arguments, so the city planner can ask them of a block template before anything is built.
 */
#include "city/city_block.hpp"

#include "city/placement.hpp"
#include "city/sidewalk_piece.hpp"
#include "city/tile_rules.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

void CityBlock::VisitFields(FieldVisitor& v) {
    Visit(v, "tileTemplate", tileTemplate);
    VisitShape(v);
    Visit(v, "isPit", isPit);
    Visit(v, "pit", pit);
}

void CityBlock::Awake() {
    MakeOnAwake(*this, &CityBlock::UpdateBlock);
}

// Judges the counts passed in, not the block's own rows and columns. The pit test comes before the
// early return, so even a block with no tiles needs a pit.
bool CityBlock::CanGenerate(int32_t tileRows, int32_t tileColumns, std::string& error) const {
    if (!pit) {
        error = "city block '" + gameObject().name + "' has no pit object";
        return false;
    }
    if (tileRows <= 0 || tileColumns <= 0) {
        return true;  // nothing to make, so no template needed
    }
    const SidewalkPiece* piece =
        tileTemplate ? tileTemplate.prototype->GetComponent<SidewalkPiece>() : nullptr;
    if (piece == nullptr) {
        error = "tile template '" + tileTemplate.name + "' of city block '" + gameObject().name +
                "' has no SidewalkPiece";
        return false;
    }
    if (piece->pieceRotations.size() < SidewalkPiece::kRotationCount) {
        error = "tile template '" + tileTemplate.name + "' needs " +
                std::to_string(SidewalkPiece::kRotationCount) + " piece rotations";
        return false;
    }
    return true;
}

size_t CityBlock::GeneratedSize(int32_t tileRows, int32_t tileColumns) const {
    const size_t pitSize = pit ? ObjectTreeSize(*pit.Get()) : 0;
    const size_t tileSize = tileTemplate ? ObjectTreeSize(*tileTemplate.prototype) : 1;
    if (tileRows <= 0 || tileColumns <= 0) {
        return 1 + pitSize;
    }
    // The casts come before the multiplication so that it is done in size_t, not int32_t. For 2 x
    // 3 tiles of 4 objects each and a pit of 1, the result is 1 + 1 + 24 = 26.
    return 1 + pitSize + static_cast<size_t>(tileRows) * static_cast<size_t>(tileColumns) * tileSize;
}

bool CityBlock::UpdateBlock(std::string& error) {
    if (!CanGenerate(rows, columns, error)) {
        return false;
    }
    GameObject* pitObject = pit.Get();
    if (pitObject == nullptr) {
        return false;  // CanGenerate has said why
    }
    // The block and its pit exist already and stay, so only the tiles count as new. With 4 x 5
    // tiles of 3 objects and a pit of 2, GeneratedSize gives 63 and 60 is checked. The pit must be
    // the kept object both here and in FillGrid, or the check would count the wrong children as
    // replaced.
    if (!FitsInTheLevel(gameObject(), GeneratedSize(rows, columns) - 1 - ObjectTreeSize(*pitObject), error,
                        pitObject)) {
        error = "city block '" + gameObject().name + "': " + error;
        return false;
    }
    Scene& scene = context().scene();
    Random& random = context().random();
    const auto make = [&](int32_t r, int32_t c) -> GameObject* {
        GameObject* tile = scene.Instantiate(tileTemplate, &transform());
        if (tile == nullptr || tile->GetComponent<SidewalkPiece>() == nullptr) {
            // Checked up front; only a tile whose own creation removed its piece gets here.
            error = "tile of city block '" + gameObject().name + "' lost its SidewalkPiece";
            return nullptr;
        }
        tile->transform().SetLocalPosition(CellPosition(r, c));
        tile->name = "TILE, r: " + std::to_string(r) + ", c: " + std::to_string(c);
        return tile;
    };
    const auto finish = [&](GameObject& tile, int32_t r, int32_t c) {
        const TileChoice choice = ChooseTile(r, c, rows, columns, isPit, random);
        // Set again to the same values for each tile; a grid without cells leaves the pit as it
        // was.
        pitObject->SetActive(isPit);
        if (isPit) {
            // The pit model is built for this scale: it fills the block's middle.
            const auto R = static_cast<float>(rows);
            const auto C = static_cast<float>(columns);
            // With 4 x 6 tiles and both spacings 2, the pit stands at (4, 0, 6) with scale (2, 1,
            // 3).
            pitObject->transform().SetLocalPosition({xSpacing * R * 0.5f, 0.0f, zSpacing * C * 0.5f});
            pitObject->transform().SetLocalScale({R * 0.5f, 1.0f, C * 0.5f});
        }
        SidewalkPiece* piece = tile.GetComponent<SidewalkPiece>();
        piece->part = choice.part;
        piece->rotationIdx = choice.rotationIdx;
        // Checked up front: the template has every turn the rules use.
        return piece->ChangeVisual(error);
    };
    return FillGrid(transform(), rows, columns, gridObjects, pitObject, make, finish);
}

bool CityBlock::UpdateLayer(const std::string& newLayer, std::string& error) {
    int layer = 0;
    if (!FindLayer(context().layers(), newLayer, layer, error)) {
        return false;
    }
    // Goes by the list, not the children, so the pit keeps its layer. A tile destroyed since then
    // gives null and is skipped.
    for (const Ref<GameObject>& tile : gridObjects) {
        if (GameObject* obj = tile.Get()) {
            SetLayerWithChildren(*obj, layer);
        }
    }
    return true;
}

}  // namespace lr
