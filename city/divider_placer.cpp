#include "city/divider_placer.hpp"

#include <algorithm>

#include "city/placement.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

void DividerPlacer::VisitFields(FieldVisitor& v) {
    Visit(v, "endCap", endCap);
    Visit(v, "center", center);
    Visit(v, "randomizeTemplates", randomizeTemplates);
    Visit(v, "gridObjects", gridObjects);
    Visit(v, "columns", columns, InRange(1, 300));
    Visit(v, "rows", rows, InRange(1, 300));
    Visit(v, "xSpacing", xSpacing);
    Visit(v, "zSpacing", zSpacing);
    Visit(v, "makeOnAwake", makeOnAwake);
}

bool DividerPlacer::UpdateGrid(std::string& error) {
    if (rows > 0 && columns > 0 && !endCap) {
        error = "divider placer '" + gameObject().name + "' has no end cap template";
        return false;
    }
    if (rows > 0 && columns > 2 && !center) {
        error = "divider placer '" + gameObject().name + "' has no centre template";
        return false;
    }
    if (rows > 0 && columns > 0) {
        const size_t largest = std::max(ObjectTreeSize(*endCap.prototype),
                                        center ? ObjectTreeSize(*center.prototype) : size_t{0});
        const auto cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
        if (!FitsInTheLevel(gameObject(), cells * largest, error)) {
            error = "divider placer '" + gameObject().name + "': " + error;
            return false;
        }
    }
    gridObjects.clear();
    DestroyChildrenNow(transform());

    Scene& scene = context().scene();
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const bool cap = c == 0 || c == columns - 1;
            const TemplateRef& tmpl = cap ? endCap : center;
            GameObject* obj = scene.Instantiate(tmpl, &transform());
            if (obj == nullptr) {
                error = "divider placer '" + gameObject().name + "' could not place '" + tmpl.name + "'";
                return false;  // templates are checked up front
            }
            // The first cap stands level with column 1's piece, not at 0.
            const float z = c == 0 ? zSpacing : zSpacing * static_cast<float>(c);
            obj->transform().SetLocalPosition({xSpacing * static_cast<float>(r), 0.0f, z});
            obj->name = PlacedName(tmpl, r, c);
            gridObjects.emplace_back(obj);
            if (c == columns - 1) {
                obj->transform().SetLocalRotation(Quat::Euler({0.0f, 180.0f, 0.0f}));
            }
        }
    }
    return true;
}

}  // namespace lr
