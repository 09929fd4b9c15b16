/*
 * Fills a grid with instances taken from a list of templates, either the first entry throughout or
 * a random one for each cell. UpdateGrid proves that every entry it may use exists and that the
 * result fits before FillGrid clears the old children. Awake runs the same generation when
 * makeOnAwake is set. UpdateLayer is separate: generating does not apply layerName.
 */
#include "city/grid_placer.hpp"

#include <algorithm>

#include "city/placement.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

void GridPlacer::VisitFields(FieldVisitor& v) {
    Visit(v, "templates", templates);
    Visit(v, "randomizeTemplates", randomizeTemplates);
    VisitShape(v);
    Visit(v, "layerName", layerName);
}

void GridPlacer::Awake() {
    MakeOnAwake(*this, &GridPlacer::UpdateGrid);
}

bool GridPlacer::UpdateGrid(std::string& error) {
    // An empty grid needs no template and skips the checks; FillGrid then only clears what was
    // there.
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
            // Which templates the cells will draw is not known yet, so each cell is counted at the
            // largest size. With trees of 2 and 7 objects, a 10 x 10 grid is checked as 700.
            largest = std::max(largest, ObjectTreeSize(*templates[i].prototype));
        }
        const auto cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
        if (!FitsInTheLevel(gameObject(), cells * largest, error)) {
            error = "grid placer '" + gameObject().name + "': " + error;
            return false;
        }
    }
    Scene& scene = context().scene();
    Random& random = context().random();
    const auto count = static_cast<int>(templates.size());
    return FillGrid(transform(), rows, columns, gridObjects, nullptr, [&](int32_t r, int32_t c) {
        // The checks above cover exactly the entries this can index. No random number is drawn
        // when randomizeTemplates is off, so the context's random sequence is left alone.
        const TemplateRef& tmpl =
            templates[static_cast<size_t>(randomizeTemplates ? random.Range(0, count) : 0)];
        GameObject* obj = scene.Instantiate(tmpl, &transform());
        if (obj == nullptr) {
            error = "grid placer '" + gameObject().name + "' could not place '" + tmpl.name + "'";
            return obj;  // templates are checked up front
        }
        obj->transform().SetLocalPosition(CellPosition(r, c));
        obj->name = PlacedName(tmpl, r, c);
        return obj;
    });
}

bool GridPlacer::UpdateLayer(std::string& error) {
    int layer = 0;
    // The name is looked up before any object is touched, so an unknown layer changes nothing.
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
