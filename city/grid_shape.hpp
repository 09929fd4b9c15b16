#pragma once
// The grid the city's placers share: a placer stands at cell (0, 0), rows run along its local x and
// columns along its local z, and every generation lists what it placed, row by row.
#include <cstdint>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace lr {

class GameObject;

struct GridShape {
    std::vector<Ref<GameObject>> gridObjects;  // placed objects of the last generation, row by row
    int32_t columns = 1;                       // cells along local z
    int32_t rows = 1;                          // cells along local x
    float xSpacing = 1.0f;
    float zSpacing = 1.0f;
    bool makeOnAwake = false;

    // The shape's fields, in the order the level files hold them.
    void VisitShape(FieldVisitor& v);
    // A cell's place under the placer.
    Vec3 CellPosition(int32_t r, int32_t c) const {
        return {xSpacing * static_cast<float>(r), 0.0f, zSpacing * static_cast<float>(c)};
    }
};

}  // namespace lr
