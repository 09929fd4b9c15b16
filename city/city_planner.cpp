#include "city/city_planner.hpp"

#include <cstdio>

#include "city/city_block.hpp"
#include "city/placement.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

void CityPlanner::VisitFields(FieldVisitor& v) {
    Visit(v, "blockTemplate", blockTemplate);
    Visit(v, "gridObjects", gridObjects);
    Visit(v, "columns", columns, InRange(1, 300));
    Visit(v, "rows", rows, InRange(1, 300));
    Visit(v, "blockRows", blockRows, InRange(1, 300));
    Visit(v, "blockCols", blockCols, InRange(1, 300));
    Visit(v, "blockSpacingX", blockSpacingX);
    Visit(v, "blockSpacingZ", blockSpacingZ);
    Visit(v, "makeOnAwake", makeOnAwake);
    Visit(v, "layerName", layerName);
}

namespace {

// Row and column of a block from its generated name "BLOCK, r: R, c: C"; false for another name.
bool BlockCell(const std::string& name, int32_t& r, int32_t& c) {
    char tail = 0;
    return std::sscanf(name.c_str(), "BLOCK, r: %d, c: %d%c", &r, &c, &tail) == 2;
}

}  // namespace

std::vector<std::string> CityPlanner::PitsOutsideTheGrid() const {
    std::vector<std::string> lost;
    for (const Ref<GameObject>& entry : gridObjects) {
        const GameObject* obj = entry.Get();
        const CityBlock* block = obj != nullptr ? obj->GetComponent<CityBlock>() : nullptr;
        int32_t r = 0;
        int32_t c = 0;
        if (block == nullptr || !block->isPit) {
            continue;
        }
        if (!BlockCell(obj->name, r, c)) {
            lost.push_back("the pit of block \"" + obj->name + "\", whose name gives no row and column");
        } else if (r >= rows || c >= columns) {
            lost.push_back("the pit of block \"" + obj->name + "\", outside the new " + std::to_string(rows) +
                           " x " + std::to_string(columns) + " grid");
        }
    }
    return lost;
}

bool CityPlanner::UpdateCity(std::string& error) {
    if (rows > 0 && columns > 0) {
        const CityBlock* block = blockTemplate ? blockTemplate.prototype->GetComponent<CityBlock>() : nullptr;
        if (block == nullptr) {
            error = "block template '" + blockTemplate.name + "' of city planner '" + gameObject().name +
                    "' has no CityBlock";
            return false;
        }
        // Every block is built from the template's pit and tiles with the planner's counts: check
        // that once, before the old city is gone.
        if (!block->CanGenerate(blockRows, blockCols, error)) {
            return false;
        }
        const auto blocks = static_cast<size_t>(rows) * static_cast<size_t>(columns);
        if (!FitsInTheLevel(gameObject(), blocks * block->GeneratedSize(blockRows, blockCols), error)) {
            error = "city planner '" + gameObject().name + "': " + error;
            return false;
        }
    }
    // The author's pit flags, by the row and column of the block that carries them.
    struct PitFlag {
        int32_t r;
        int32_t c;
        bool isPit;
    };
    std::vector<PitFlag> flags;
    for (const Ref<GameObject>& entry : gridObjects) {
        const GameObject* obj = entry.Get();
        const CityBlock* old = obj != nullptr ? obj->GetComponent<CityBlock>() : nullptr;
        PitFlag flag{0, 0, false};
        if (old != nullptr && BlockCell(obj->name, flag.r, flag.c)) {
            flag.isPit = old->isPit;
            flags.push_back(flag);
        }
    }
    Scene& scene = context().scene();
    const auto make = [&](int32_t r, int32_t c) -> GameObject* {
        GameObject* obj = scene.Instantiate(blockTemplate, &transform());
        if (obj == nullptr || obj->GetComponent<CityBlock>() == nullptr) {
            error = "block of city planner '" + gameObject().name + "' lost its CityBlock";
            return nullptr;  // checked up front; only a block changed by its own creation gets here
        }
        // Edge to edge: a block spans blockRows tiles along x, the next begins where it ends.
        obj->transform().SetLocalPosition({blockSpacingX * static_cast<float>(r * blockRows), 0.0f,
                                           blockSpacingZ * static_cast<float>(c * blockCols)});
        obj->name = "BLOCK, r: " + std::to_string(r) + ", c: " + std::to_string(c);
        return obj;
    };
    const auto finish = [&](GameObject& obj, int32_t r, int32_t c) {
        CityBlock* block = obj.GetComponent<CityBlock>();
        for (const PitFlag& flag : flags) {
            if (flag.r == r && flag.c == c) {
                block->isPit = flag.isPit;
            }
        }
        block->columns = blockCols;
        block->rows = blockRows;
        block->xSpacing = blockSpacingX;
        block->zSpacing = blockSpacingZ;
        // Checked up front; only a block changed by its own creation fails here.
        return block->UpdateBlock(error);
    };
    return FillGrid(transform(), rows, columns, gridObjects, nullptr, make, finish);
}

bool CityPlanner::UpdateLayer(std::string& error) {
    int layer = 0;
    if (!FindLayer(context().layers(), layerName, layer, error)) {
        return false;
    }
    for (const Ref<GameObject>& entry : gridObjects) {
        GameObject* obj = entry.Get();
        if (obj == nullptr) {
            continue;
        }
        obj->SetLayer(layer);
        if (CityBlock* block = obj->GetComponent<CityBlock>()) {
            if (!block->UpdateLayer(layerName, error)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace lr
