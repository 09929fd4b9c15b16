#pragma once
// A perspective camera looking along its object's +z, with y up. Screen points are pixels with
// the origin at the bottom-left corner; z is the depth in world units in front of the camera
// (negative behind it, where x and y are mirrored and meaningless).
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class Camera final : public Component {
    LR_COMPONENT(Camera)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void Awake() override;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    float aspect() const { return screenWidth / screenHeight; }

    // The main camera of the context: the first live, active and enabled camera marked main, in
    // creation order; nullptr when there is none.
    static Camera* Main(Context& context);
    static Camera* Main();

    float fieldOfView = 60.0f;  // vertical, degrees
    float screenWidth = 540.0f;
    float screenHeight = 960.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.45f, 0.7f, 0.95f, 1.0f};
    bool isMain = true;
};

}  // namespace lr
