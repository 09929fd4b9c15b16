#include "city/grid_placer.hpp"

#include <algorithm>

#include "city/placement.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

void GridPlacer::VisitFields(FieldVisitor& v) {
    Visit(v, "templates", templates);
    Visit(v, "randomizeTemplates", randomizeTemplates);
    Visit(v, "gridObjects", gridObjects);
    Visit(v, "columns", columns, InRange(1, 300));
    Visit(v, "rows", rows, InRange(1, 300));
    Visit(v, "xSpacing", xSpacing);
    Visit(v, "zSpacing", zSpacing);
    Visit(v, "makeOnAwake", makeOnAwake);
    Visit(v, "layerName", layerName);
}

void GridPlacer::Awake() {
    if (!makeOnAwake) {
        return;
    }
    std::string error;
    if (!UpdateGrid(error)) {
        context().log().Error(error);
    }
}

bool GridPlacer::UpdateGrid(std::string& error) {
    if (rows > 0 && columns > 0) {
        if (templates.empty()) {
            error = "grid placer '" + gameObject().name + "' has no templates";
            return false;
        }
        // Only entry 0 is used unless cells pick at random.
        const size_t checked = randomizeTemplates ? templates.size() : 1;
        size_t largest = 0;
        for (size_t i = 0; i < checked; ++i) {
            if (!templates[i]) {
                error = "grid placer '" + gameObject().name + "': template " + std::to_string(i) + " ('" +
                        templates[i].name + "') is missing";
                return false;
            }
            largest = std::max(largest, ObjectTreeSize(*templates[i].prototype));
        }
        const auto cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
        if (!FitsInTheLevel(gameObject(), cells * largest, error)) {
            error = "grid placer '" + gameObject().name + "': " + error;
            return false;
        }
    }
    gridObjects.clear();
    DestroyChildrenNow(transform());

    Scene& scene = context().scene();
    Random& random = context().random();
    const auto count = static_cast<int>(templates.size());
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const TemplateRef& tmpl =
                templates[static_cast<size_t>(randomizeTemplates ? random.Range(0, count) : 0)];
            GameObject* obj = scene.Instantiate(tmpl, &transform());
            if (obj == nullptr) {
                error = "grid placer '" + gameObject().name + "' could not place '" + tmpl.name + "'";
                return false;  // templates are checked up front
            }
            obj->transform().SetLocalPosition(
                {xSpacing * static_cast<float>(r), 0.0f, zSpacing * static_cast<float>(c)});
            obj->name = PlacedName(tmpl, r, c);
            gridObjects.emplace_back(obj);
        }
    }
    return true;
}

bool GridPlacer::UpdateLayer(std::string& error) {
    int layer = 0;
    if (!FindLayer(context().layers(), layerName, layer, error)) {
        return false;
    }
    // Any child counts, placed or put there by hand.
    for (Transform* child : transform().children()) {
        SetLayerWithChildren(child->gameObject(), layer);
    }
    return true;
}

}  // namespace lr
