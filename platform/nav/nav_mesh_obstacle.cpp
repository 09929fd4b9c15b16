/*
 * Ties an obstacle's lifetime to the context's NavWorld: Awake registers it unless its object is a
 * prototype, and OnDestroy takes it out again.
 */
#include "platform/nav/nav_mesh_obstacle.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_world.hpp"

namespace lr {

void NavMeshObstacle::VisitFields(FieldVisitor& v) {
    Visit(v, "center", center);
    Visit(v, "size", size);
    Visit(v, "carving", carving);
    Visit(v, "carvingMoveThreshold", carvingMoveThreshold, InRange(0.0, 1000.0));
}

void NavMeshObstacle::Awake() {
    if (!gameObject().isPrototype()) {
        NavWorld::Of(context()).Register(*this);
    }
}

void NavMeshObstacle::OnDestroy() {
    // Destruction reaches for the world only while the context has one.
    if (context().HasStatics<NavWorld>()) {
        NavWorld::Of(context()).Unregister(*this);
    }
    carved_ = false;
}

}  // namespace lr
