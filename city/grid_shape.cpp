/*
 * Visits the grid fields for the placers built on GridShape, which call it from their own
 * VisitFields; both counts carry InRange(1, 300).
 */
#include "city/grid_shape.hpp"

#include "platform/core/game_object.hpp"  // MakeRefSlot for the generation list

namespace lr {

void GridShape::VisitShape(FieldVisitor& v) {
    Visit(v, "gridObjects", gridObjects);
    Visit(v, "columns", columns, InRange(1, 300));
    Visit(v, "rows", rows, InRange(1, 300));
    Visit(v, "xSpacing", xSpacing);
    Visit(v, "zSpacing", zSpacing);
    Visit(v, "makeOnAwake", makeOnAwake);
}

}  // namespace lr
