#pragma once
// A box that carves a hole into the navigation mesh while it is enabled, so paths route around a
// standing prop and open again when it is lifted. The box is in the object's own space (centre and
// size, like a box collider) and follows the object's position, yaw and scale; the hole is widened
// by the agent radius so agents keep their bodies clear of it.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class NavMeshObstacle final : public Component {
    LR_COMPONENT(NavMeshObstacle)
public:
    Vec3 center{};
    Vec3 size{1.0f, 1.0f, 1.0f};
    bool carving = true;                // off: the obstacle leaves the mesh alone
    float carvingMoveThreshold = 0.1f;  // metres the box moves before the hole is carved again

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    bool WantsSteps() const override { return false; }

    // Whether the hole is in the mesh now (changes take effect in the next navigation step).
    bool isCarved() const { return carved_; }

private:
    friend class NavWorld;
    bool carved_ = false;
};

}  // namespace lr
