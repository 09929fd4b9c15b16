#pragma once
// A ray probe: reports what it touches on chosen physics layers, and with debug set logs
// "HIT : " and the hit object's name every frame something is hit.
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace lr {

class LayerDetector final : public Component {
    LR_COMPONENT(LayerDetector)
public:
    static constexpr const char* kHitPrefix = "HIT : ";

    void VisitFields(FieldVisitor& v) override;
    void Update() override;

    // Casts the ray now, from this object's position along rayAngle, at most rayLength long,
    // against the layers in layer; keeps the result in hit.
    bool hitting();
    // The object whose collider the ray hits now, or nullptr.
    GameObject* hitTarget();

    bool debug = false;
    RaycastHit hit;  // the last cast's result
    float rayLength = 1.0f;
    Vec3 rayAngle{0.0f, -1.0f, 0.0f};  // only its direction counts
    LayerBits layer = LayerBits::All();
};

}  // namespace lr
