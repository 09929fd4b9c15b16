/*
 * Projects world points to pixels and finds the context's main camera. Awake appends the camera to
 * a list kept per context; Main prunes and searches that list, so the earliest usable entry wins
 * when several are marked main.
 */
#include "platform/render/camera.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/float_math.hpp"
#include "platform/core/transform.hpp"

namespace lr {

namespace {

// The context's cameras in creation order, for the main-camera lookup.
struct CameraStatics {
    std::vector<Ref<Camera>> cameras;
};

}  // namespace

void Camera::VisitFields(FieldVisitor& v) {
    Visit(v, "fieldOfView", fieldOfView, InRange(1.0, 179.0));
    Visit(v, "screenWidth", screenWidth, Positive());
    Visit(v, "screenHeight", screenHeight, Positive());
    Visit(v, "nearClip", nearClip, Positive());
    Visit(v, "farClip", farClip, Positive());
    Visit(v, "background", background);
    Visit(v, "isMain", isMain);
}

void Camera::Awake() {
    context().Statics<CameraStatics>().cameras.emplace_back(this);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Transform& t = transform();
    const Vec3 local = t.rotation().Inverse() * (world - t.position());
    // A point in the camera's own plane has no projection; treat it as a hair in front.
    constexpr float kMinDepth = 1e-6f;
    // Keeps the sign of z, so a point just behind the plane still projects as behind, and the
    // divisions below never meet a zero depth.
    const float depth = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
    const float halfHeight = Tan(fieldOfView * 0.5f * kDegToRad);
    const float height = screenHeight > 0.0f ? screenHeight : 1.0f;
    const float width = screenWidth > 0.0f ? screenWidth : 1.0f;
    const float halfWidth = halfHeight * (width / height);
    const float ndcX = local.x / (depth * halfWidth);
    const float ndcY = local.y / (depth * halfHeight);
    // With a 90 degree field of view and a 200 by 100 screen, halfHeight is 1 and halfWidth 2:
    // local (2, 0, 2) gives ndcX 0.5 and pixel (150, 50). The z returned is the true depth, not
    // the clamped one.
    return {(ndcX + 1.0f) * 0.5f * width, (ndcY + 1.0f) * 0.5f * height, local.z};
}

Camera* Camera::Main(Context& context) {
    auto& cameras = context.Statics<CameraStatics>().cameras;
    // Only destroyed cameras are dropped; disabled ones stay listed and can be found again once
    // enabled.
    std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
    for (const Ref<Camera>& c : cameras) {
        Camera* cam = c.Get();
        if (cam != nullptr && cam->isMain && cam->IsActiveAndEnabled()) {
            return cam;
        }
    }
    return nullptr;
}

Camera* Camera::Main() {
    return Main(Context::Current());
}

}  // namespace lr
