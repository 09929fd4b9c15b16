#pragma once
// Small templates for the city tests: a tile with its eight looks and four turns, a block with its
// pit, and plain props.
#include <memory>
#include <string>

#include "city/city_block.hpp"
#include "city/sidewalk_piece.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr::test {

inline const Vec3 kTurns[4] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}};
// The template tile's own rotation, which a Center tile keeps.
inline const Vec3 kTemplateTurn{0, 45, 0};

inline TemplateRef Keep(Scene& scene, std::shared_ptr<GameObject> proto) {
    TemplateRef ref{proto->name, proto};
    scene.templates()[proto->name] = std::move(proto);
    return ref;
}

inline TemplateRef TileTemplate(Scene& scene, bool withPiece = true) {
    auto proto = scene.CreatePrototype("Tile");
    proto->transform().SetLocalRotation(Quat::Euler(kTemplateTurn));
    if (withPiece) {
        auto* piece = proto->AddComponent<SidewalkPiece>();
        for (int i = 0; i < 8; ++i) {
            GameObject* look = scene.CreatePrototypeChild(*proto, "Look" + std::to_string(i));
            scene.CreatePrototypeChild(*look, "Detail");
            piece->visuals.emplace_back(look);
        }
        piece->pieceRotations.assign(std::begin(kTurns), std::end(kTurns));
    }
    return Keep(scene, std::move(proto));
}

inline TemplateRef Prop(Scene& scene, const std::string& name) {
    return Keep(scene, scene.CreatePrototype(name));
}

// A block object in the scene, with its pit child.
inline CityBlock* MakeBlock(Scene& scene, const TemplateRef& tile, int rows, int columns, bool isPit,
                            float spacing = 1.0f) {
    GameObject* obj = scene.CreateObject("Block");
    GameObject* pitObj = scene.CreateObject("Pit", &obj->transform());
    auto* block = obj->AddComponent<CityBlock>();
    block->tileTemplate = tile;
    block->pit = pitObj;
    block->rows = rows;
    block->columns = columns;
    block->xSpacing = spacing;
    block->zSpacing = spacing;
    block->isPit = isPit;
    return block;
}

inline TemplateRef BlockTemplate(Scene& scene, const TemplateRef& tile, bool isPit, bool withPit = true) {
    auto proto = scene.CreatePrototype("Block");
    auto* block = proto->AddComponent<CityBlock>();
    block->tileTemplate = tile;
    block->isPit = isPit;
    if (withPit) {
        block->pit = scene.CreatePrototypeChild(*proto, "Pit");
    }
    return Keep(scene, std::move(proto));
}

}  // namespace lr::test
