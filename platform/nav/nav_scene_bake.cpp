// Gathers the loaded scene's static boxes for the navigation bake.
#include <cmath>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace lr {

namespace {

// Turns the collider into world space, with its size scaled and halved. The absolute values keep
// half extents positive under a mirroring scale: size 2 at scale -3 gives 3.
NavInputBox WorldBox(const BoxCollider& box) {
    const Transform& t = box.transform();
    const Vec3 size = Vec3::Scale(box.size, t.lossyScale());
    return {t.TransformPoint(box.center),
            Vec3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)} * 0.5f, t.rotation()};
}

}  // namespace

// Sorts the boxes by their object's layer into ground to walk on and blockers, then returns the
// result of Bake on the two lists.
bool NavWorld::BakeFromScene() {
    Context& ctx = context();
    const int walkableLayer = ctx.layers().IndexOf("Walkable");
    std::vector<NavInputBox> walkable;
    std::vector<NavInputBox> blockers;
    ctx.scene().ForEachObject([&](GameObject& obj) {
        // Props carve through their obstacle instead, and bodies move: neither is level geometry.
        if (obj.isPrototype() || !obj.activeInHierarchy() || obj.GetComponent<NavMeshObstacle>() != nullptr ||
            obj.GetComponent<RigidBody>() != nullptr) {
            return;
        }
        for (const BoxCollider* box : obj.GetComponents<BoxCollider>()) {
            // Checked for each box, as one object can carry several and only some may be enabled
            // and solid.
            if (!box->IsActiveAndEnabled() || box->isTrigger()) {
                continue;
            }
            (obj.layer() == walkableLayer ? walkable : blockers).push_back(WorldBox(*box));
        }
    });
    return Bake(walkable, blockers);
}

}  // namespace lr
