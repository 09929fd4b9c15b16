/*
 * Fills a grid with divider pieces, choosing the template by column. UpdateGrid checks the
 * templates and the object count before FillGrid destroys the old pieces, so a refusal leaves them
 * standing. Each piece is complete once created, placed and named, so no finishing step is passed.
 */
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
    VisitShape(v);
}

bool DividerPlacer::UpdateGrid(std::string& error) {
    if (rows > 0 && columns > 0 && !endCap) {
        error = "divider placer '" + gameObject().name + "' has no end cap template";
        return false;
    }
    // One or two columns consist of caps alone, so the centre template is required only from three
    // columns on.
    if (rows > 0 && columns > 2 && !center) {
        error = "divider placer '" + gameObject().name + "' has no centre template";
        return false;
    }
    if (rows > 0 && columns > 0) {
        // Counts every cell at the larger template's size, an upper bound. With a cap of 2
        // objects, a centre of 5 and 3 x 4 cells, 60 is checked although 42 are made.
        const size_t largest = std::max(ObjectTreeSize(*endCap.prototype),
                                        center ? ObjectTreeSize(*center.prototype) : size_t{0});
        const auto cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
        if (!FitsInTheLevel(gameObject(), cells * largest, error)) {
            error = "divider placer '" + gameObject().name + "': " + error;
            return false;
        }
    }
    Scene& scene = context().scene();
    return FillGrid(transform(), rows, columns, gridObjects, nullptr, [&](int32_t r, int32_t c) {
        const bool cap = c == 0 || c == columns - 1;
        const TemplateRef& tmpl = cap ? endCap : center;
        GameObject* obj = scene.Instantiate(tmpl, &transform());
        if (obj == nullptr) {
            error = "divider placer '" + gameObject().name + "' could not place '" + tmpl.name + "'";
            return obj;  // templates are checked up front
        }
        // The first cap stands level with column 1's piece, not at 0; the last one is turned round.
        obj->transform().SetLocalPosition(CellPosition(r, c == 0 ? 1 : c));
        obj->name = PlacedName(tmpl, r, c);
        // In a grid of one column the piece is both first and last, so it takes column 1's place
        // and is turned as well.
        if (c == columns - 1) {
            obj->transform().SetLocalRotation(Quat::Euler({0.0f, 180.0f, 0.0f}));
        }
        return obj;
    });
}

}  // namespace lr
