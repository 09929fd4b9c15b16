#include "city/city_block.hpp"

#include "city/placement.hpp"
#include "city/sidewalk_piece.hpp"
#include "city/tile_rules.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

void CityBlock::VisitFields(FieldVisitor& v) {
    Visit(v, "tileTemplate", tileTemplate);
    Visit(v, "gridObjects", gridObjects);
    Visit(v, "columns", columns, InRange(1, 300));
    Visit(v, "rows", rows, InRange(1, 300));
    Visit(v, "xSpacing", xSpacing);
    Visit(v, "zSpacing", zSpacing);
    Visit(v, "makeOnAwake", makeOnAwake);
    Visit(v, "isPit", isPit);
    Visit(v, "pit", pit);
}

void CityBlock::Awake() {
    if (!makeOnAwake) {
        return;
    }
    std::string error;
    if (!UpdateBlock(error)) {
        context().log().Error(error);
    }
}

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
    if (!FitsInTheLevel(gameObject(), GeneratedSize(rows, columns) - 1 - ObjectTreeSize(*pitObject), error,
                        pitObject)) {
        error = "city block '" + gameObject().name + "': " + error;
        return false;
    }
    gridObjects.clear();
    DestroyChildrenNow(transform(), pitObject);

    Scene& scene = context().scene();
    Random& random = context().random();
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            GameObject* tile = scene.Instantiate(tileTemplate, &transform());
            SidewalkPiece* piece = tile != nullptr ? tile->GetComponent<SidewalkPiece>() : nullptr;
            if (piece == nullptr) {
                // Checked up front; only a tile whose own creation removed its piece gets here.
                error = "tile of city block '" + gameObject().name + "' lost its SidewalkPiece";
                return false;
            }
            tile->transform().SetLocalPosition(
                {xSpacing * static_cast<float>(r), 0.0f, zSpacing * static_cast<float>(c)});
            tile->name = "TILE, r: " + std::to_string(r) + ", c: " + std::to_string(c);
            gridObjects.emplace_back(tile);

            const TileChoice choice = ChooseTile(r, c, rows, columns, isPit, random);
            pitObject->SetActive(isPit);
            if (isPit) {
                // The pit model is built for this scale: it fills the block's middle.
                const auto R = static_cast<float>(rows);
                const auto C = static_cast<float>(columns);
                pitObject->transform().SetLocalPosition({xSpacing * R * 0.5f, 0.0f, zSpacing * C * 0.5f});
                pitObject->transform().SetLocalScale({R * 0.5f, 1.0f, C * 0.5f});
            }
            piece->part = choice.part;
            piece->rotationIdx = choice.rotationIdx;
            if (!piece->ChangeVisual(error)) {
                return false;  // checked up front: the template has every turn the rules use
            }
        }
    }
    return true;
}

bool CityBlock::UpdateLayer(const std::string& newLayer, std::string& error) {
    int layer = 0;
    if (!FindLayer(context().layers(), newLayer, layer, error)) {
        return false;
    }
    for (const Ref<GameObject>& tile : gridObjects) {
        if (GameObject* obj = tile.Get()) {
            SetLayerWithChildren(*obj, layer);
        }
    }
    return true;
}

}  // namespace lr
