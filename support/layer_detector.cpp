#include "support/layer_detector.hpp"

#include "platform/core/context.hpp"
#include "platform/physics/physics_world.hpp"

namespace lr {

void LayerDetector::VisitFields(FieldVisitor& v) {
    Visit(v, "debug", debug);
    Visit(v, "rayLength", rayLength);
    Visit(v, "rayAngle", rayAngle);
    Visit(v, "layer", layer);
}

bool LayerDetector::hitting() {
    return PhysicsWorld::Of(context()).Raycast(transform().position(), rayAngle, rayLength, layer, hit);
}

GameObject* LayerDetector::hitTarget() {
    return hitting() ? hit.gameObject() : nullptr;
}

void LayerDetector::Update() {
    if (!debug || hitTarget() == nullptr) {
        return;
    }
    // The name comes from a second cast, as the probe has always done; it hits the same collider
    // within a frame, and a miss logs nothing rather than a line without a name.
    if (GameObject* target = hitTarget()) {
        context().log().Info(std::string(kHitPrefix) + target->name);
    }
}

}  // namespace lr
