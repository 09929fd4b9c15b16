/*
 * Sets the camera's follow offset to a point between two settings, either at once or through a
 * tween that calls CamShiftUpdate with its progress. The tween's id stays in camShiftTween so that
 * a new request or the component's destruction can cancel it.
 */
#include "crowd/camera_manager.hpp"

#include "platform/core/context.hpp"
#include "platform/render/follow_camera.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"

namespace lr {

void CameraManager::VisitFields(FieldVisitor& v) {
    Visit(v, "cam", cam);
    Visit(v, "minZoom", minZoom);
    Visit(v, "maxZoom", maxZoom);
    Visit(v, "camShiftTime", camShiftTime, InRange(0, 1e9));
}

void CameraManager::OnDestroy() {
    // The shift's callback refers to this component.
    camShiftTween.Cancel(context().tweens());
}

Vec3 CameraManager::followOffset() const {
    const FollowCamera* c = cam.Get();
    return c != nullptr ? c->followOffset : Vec3{};
}

void CameraManager::SetFollowOffset(const Vec3& offset) {
    if (FollowCamera* c = cam.Get()) {
        c->followOffset = offset;
    }
}

void CameraManager::UpdateCam(float percent, bool instant) {
    // Comes before the instant branch as well, or an old shift would overwrite the offset set
    // there.
    camShiftTween.Cancel(context().tweens());  // a running shift stops where it is
    toZoom = Lerp(minZoom, maxZoom, percent);
    if (instant) {
        SetFollowOffset(toZoom);
        return;
    }
    // Starting from the current offset keeps an interrupted shift from jumping.
    fromZoom = followOffset();
    setTweenId(RunPhase(*this, camShiftTime, &CameraManager::CamShiftUpdate), camShiftTween);
}

void CameraManager::CamShiftUpdate(float t) {
    SetFollowOffset(Lerp(fromZoom, toZoom, t));
}

}  // namespace lr
