#include "platform/ui/canvas.hpp"

#include <cmath>

#include "platform/render/render_world.hpp"

namespace lr {

void Canvas::VisitFields(FieldVisitor& v) {
    Visit(v, "referenceResolution", referenceResolution);
    Visit(v, "matchWidthOrHeight", matchWidthOrHeight, InRange(0.0, 1.0));
}

void Canvas::Awake() {
    RenderWorld::Of(context()).Add(*this);
}

float Canvas::ScaleFactor(const Vec2& screenSize) const {
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f && referenceResolution.x > 0.0f &&
          referenceResolution.y > 0.0f)) {
        return 1.0f;
    }
    const float byWidth = std::log2(screenSize.x / referenceResolution.x);
    const float byHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * Clamp01(matchWidthOrHeight));
}

Vec3 Canvas::ScreenToCanvas(const Vec3& screenPoint, const Vec2& screenSize) const {
    const float scale = ScaleFactor(screenSize);
    return {(screenPoint.x - screenSize.x * 0.5f) / scale, (screenPoint.y - screenSize.y * 0.5f) / scale,
            screenPoint.z};
}

Vec3 Canvas::CanvasToScreen(const Vec3& canvasPoint, const Vec2& screenSize) const {
    const float scale = ScaleFactor(screenSize);
    return {canvasPoint.x * scale + screenSize.x * 0.5f, canvasPoint.y * scale + screenSize.y * 0.5f,
            canvasPoint.z};
}

}  // namespace lr
