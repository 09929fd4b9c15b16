#pragma once
// Spins a transform steadily about an axis of its own, in real time, so the spin keeps its rate
// whatever the game's time scale (reward emojis spin while the game is slowed or paused).
#include "platform/core/component.hpp"
#include "platform/core/transform.hpp"

namespace lr {

class SimpleRotation final : public Component {
    LR_COMPONENT(SimpleRotation)
public:
    void VisitFields(FieldVisitor& v) override;
    void Update() override;

    Ref<Transform> rotateTr;      // the transform to spin; nothing spins without one
    float speed = 180.0f;         // degrees per second; negative spins the other way
    Vec3 axis{0.0f, 0.0f, 1.0f};  // in the transform's own space; its length scales the speed
};

}  // namespace lr
