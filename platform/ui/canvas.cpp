/*
 * Converts between screen pixels and canvas units. ReferenceFor settles the reference's
 * orientation, ScaleFactor derives pixels per unit from it, and the usable area and both point
 * conversions divide or multiply by that one factor, so they agree as long as they are given the
 * same screen size.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/render_world.hpp"

namespace lr {

void Canvas::VisitFields(FieldVisitor& v) {
    Visit(v, "referenceResolution", referenceResolution);
    Visit(v, "matchWidthOrHeight", matchWidthOrHeight, InRange(0.0, 1.0));
    Visit(v, "scaleMode", scaleMode);
    Visit(v, "turnWithScreen", turnWithScreen);
    Visit(v, "safeMargin", safeMargin, InRange(0.0, 1e4));
}

void Canvas::Awake() {
    RenderWorld::Of(context()).Add(*this);
}

Vec2 Canvas::ReferenceFor(const Vec2& screenSize) const {
    const bool screenWide = screenSize.x > screenSize.y;
    const bool referenceWide = referenceResolution.x > referenceResolution.y;
    // A square counts as not wide, so a portrait reference stays unturned on a square screen.
    if (turnWithScreen && screenWide != referenceWide) {
        return {referenceResolution.y, referenceResolution.x};
    }
    return referenceResolution;
}

float Canvas::ScaleFactor(const Vec2& screenSize) const {
    const Vec2 reference = ReferenceFor(screenSize);
    // The negated form also catches NaN sizes, ahead of the divisions and logarithms below.
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)) {
        return 1.0f;
    }
    if (scaleMode == CanvasScaleMode::Expand) {
        return std::min(screenSize.x / reference.x, screenSize.y / reference.y);
    }
    const float byWidth = std::log2(screenSize.x / reference.x);
    const float byHeight = std::log2(screenSize.y / reference.y);
    // A 1080 x 1920 reference on a 4320 x 1920 screen, blended at 0.5, has logs 2 and 0, giving 1
    // and so a scale of 2.
    return std::exp2(byWidth + (byHeight - byWidth) * Clamp01(matchWidthOrHeight));
}

UiRect Canvas::SafeArea(const Vec2& screenSize) const {
    const float scale = ScaleFactor(screenSize);
    // A margin wider than half the screen collapses the area to its centre instead of turning it
    // inside out.
    const float halfW = std::max(0.0f, screenSize.x * 0.5f / scale - safeMargin);
    const float halfH = std::max(0.0f, screenSize.y * 0.5f / scale - safeMargin);
    return {{-halfW, -halfH}, {halfW, halfH}};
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
