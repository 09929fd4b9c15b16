#pragma once
// Pulls the follow camera back as the human crowd grows: sets the camera's follow offset between a
// near and a far setting, at once or by a short smooth shift that a later request turns smoothly.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "support/tween_id.hpp"

namespace lr {

class FollowCamera;

class CameraManager : public Component {
    LR_COMPONENT(CameraManager)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void OnDestroy() override;

    // Zooms to the growth fraction percent (clamped to [0, 1]).
    void UpdateCam(float percent, bool instant);
    // The running shift's on-update.
    void CamShiftUpdate(float t);

    Ref<FollowCamera> cam;
    Vec3 minZoom;
    Vec3 maxZoom;
    Vec3 toZoom;
    Vec3 fromZoom;
    float camShiftTime = 0.5f;
    TweenID camShiftTween;

private:
    // The follow offset the camera is at now (zero without a camera).
    Vec3 followOffset() const;
    void SetFollowOffset(const Vec3& offset);
};

}  // namespace lr
