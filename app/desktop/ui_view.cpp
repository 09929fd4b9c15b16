#include "app/desktop/ui_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/icon_glyphs.hpp"
#include "platform/core/context.hpp"
#include "platform/render/render_world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr::desktop {

namespace {

constexpr float kPi = 3.14159265f;
// Widgets are hidden by scaling them to nothing; below this they are not drawn at all.
constexpr float kHiddenScale = 1e-3f;

ImU32 ToImColor(const Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

struct Placement {
    ImVec2 centre;  // screen pixels, origin top-left
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f;  // radians, counter-clockwise on screen (the banner's twist, a spinning emoji)
    float depth = 0.0f;  // z in canvas space: a label placed at a point behind the camera is negative
};

// Turn about the screen's normal of a rotation: the angle its x axis makes in the canvas plane.
float ScreenAngle(const Quat& q) {
    const Vec3 x = q * Vec3{1.0f, 0.0f, 0.0f};
    return std::atan2(x.y, x.x);
}

Placement Place(const Canvas& canvas, const Transform& t, const Vec2& screen, const Vec2& origin = {}) {
    const Transform& root = canvas.transform();
    const Vec3 local = root.InverseTransformPoint(t.position());
    const Vec3 onScreen = canvas.CanvasToScreen(local, screen);
    const Vec3 rootScale = root.lossyScale();
    const Vec3 s = t.lossyScale();
    const float k = canvas.ScaleFactor(screen);
    auto ratio = [](float a, float b) { return b != 0.0f ? a / b : a; };
    return {ImVec2(origin.x + onScreen.x, origin.y + screen.y - onScreen.y), ratio(s.x, rootScale.x) * k,
            ratio(s.y, rootScale.y) * k, ScreenAngle(t.rotation()) - ScreenAngle(root.rotation()), local.z};
}

bool Hidden(const Placement& p) {
    return std::abs(p.scaleX) < kHiddenScale || std::abs(p.scaleY) < kHiddenScale;
}

// Turns the vertices a widget just added about its centre (ImGui draws everything upright).
void RotateSince(ImDrawList& dl, int firstVertex, const ImVec2& centre, float angle) {
    if (std::abs(angle) < 1e-4f) {
        return;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = firstVertex; i < dl.VtxBuffer.Size; ++i) {
        ImVec2& v = dl.VtxBuffer[i].pos;
        const float dx = v.x - centre.x;
        const float dy = v.y - centre.y;
        // Canvas y points up and screen y down, so a counter-clockwise turn flips the sine's signs.
        v = ImVec2(centre.x + dx * c + dy * s, centre.y - dx * s + dy * c);
    }
}

void DrawImage(ImDrawList& dl, const UiImage& image, const Placement& p) {
    const float w = image.size.x * p.scaleX;
    const float h = image.size.y * p.scaleY;
    if (w <= 0.0f || h <= 0.0f || image.color.a <= 0.0f) {
        return;
    }
    const ImU32 col = ToImColor(image.color);
    const float fill = image.fillAmount();
    const IconGlyph glyph = GlyphOf(image.sprite);
    if (fill >= 1.0f && glyph != IconGlyph::Box) {
        DrawIconGlyph(dl, glyph, p.centre, std::min(w, h), image.color);
        return;
    }
    if (glyph != IconGlyph::Box) {
        // A round image filled in part: the filled arc of a ring, clockwise from the top.
        if (fill > 0.0f) {
            const float radius = std::min(w, h) * 0.5f;
            dl.PathLineTo(p.centre);
            const float start = -kPi * 0.5f;
            dl.PathArcTo(p.centre, radius, start, start + fill * 2.0f * kPi, 32);
            dl.PathFillConvex(col);
        }
        return;
    }
    const ImVec2 min(p.centre.x - w * 0.5f, p.centre.y - h * 0.5f);
    const ImVec2 max(min.x + w * fill, p.centre.y + h * 0.5f);
    dl.AddRectFilled(min, max, col, std::min(w, h) * 0.15f);
}

void DrawText(ImDrawList& dl, const UiText& text, const Placement& p, bool backdrop) {
    if (text.text.empty() || text.color.a <= 0.0f) {
        return;
    }
    ImFont* font = ImGui::GetFont();
    const float size = text.fontSize * p.scaleY;
    if (size < 1.0f) {
        return;
    }
    const ImVec2 extent = font->CalcTextSizeA(size, 10000.0f, 0.0f, text.text.c_str());
    float x = p.centre.x - extent.x * 0.5f;
    if (text.alignment == TextAlignment::Left) {
        x = p.centre.x;
    } else if (text.alignment == TextAlignment::Right) {
        x = p.centre.x - extent.x;
    }
    const ImVec2 at(x, p.centre.y - extent.y * 0.5f);
    const float alpha = Clamp01(text.color.a);
    if (backdrop) {
        // A label over the busy city sits on a dark pill.
        const float pad = size * 0.3f;
        dl.AddRectFilled(ImVec2(at.x - pad, at.y - pad * 0.3f),
                         ImVec2(at.x + extent.x + pad, at.y + extent.y + pad * 0.3f),
                         IM_COL32(10, 12, 24, static_cast<int>(150.0f * alpha)), size);
    }
    // A dark drop shadow keeps bright text readable over the bright city.
    const float off = std::max(1.0f, size * 0.05f);
    dl.AddText(font, size, ImVec2(at.x + off, at.y + off),
               IM_COL32(0, 0, 0, static_cast<int>(150.0f * alpha)), text.text.c_str());
    dl.AddText(font, size, at, ToImColor(text.color), text.text.c_str());
}

// The canvas a widget belongs to: the nearest one up its hierarchy.
const Canvas* CanvasOf(const Transform& t) {
    for (const Transform* p = &t; p != nullptr; p = p->parent()) {
        if (const Canvas* canvas = p->gameObject().GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

// Draws a widget and its children. World labels are drawn in their own pass, under the screen's
// own widgets, so the walk of a canvas skips them.
void DrawTree(ImDrawList& dl, const RenderWorld& world, const Canvas& canvas, const Transform& t,
              const Vec2& screen, const Vec2& origin, bool worldLabel) {
    const GameObject& obj = t.gameObject();
    if (!obj.activeInHierarchy() || (!worldLabel && world.IsWorldLabel(obj))) {
        return;
    }
    const Placement p = Place(canvas, t, screen, origin);
    if (Hidden(p) || (worldLabel && p.depth < 0.0f)) {
        return;  // children of a widget scaled to nothing are nothing too
    }
    const int firstVertex = dl.VtxBuffer.Size;
    if (const UiImage* image = obj.GetComponent<UiImage>(); image != nullptr && image->enabled) {
        DrawImage(dl, *image, p);
    }
    if (const UiText* text = obj.GetComponent<UiText>(); text != nullptr && text->enabled) {
        DrawText(dl, *text, p, worldLabel);
    }
    RotateSince(dl, firstVertex, p.centre, p.angle);
    for (const Transform* child : t.children()) {
        DrawTree(dl, world, canvas, *child, screen, origin, worldLabel);
    }
}

// Hit tests go like drawing: the last widget drawn under the point is the one on top. `visit` sees
// every visible widget in drawing order with its placement.
template <typename Visit>
void VisitVisible(const Canvas& canvas, const Transform& t, const Vec2& screen, Visit&& visit) {
    const GameObject& obj = t.gameObject();
    if (!obj.activeInHierarchy()) {
        return;
    }
    const Placement place = Place(canvas, t, screen);
    if (Hidden(place)) {
        return;  // a widget scaled to nothing cannot be seen, so it cannot be aimed at
    }
    visit(obj, place);
    for (const Transform* child : t.children()) {
        VisitVisible(canvas, *child, screen, visit);
    }
}

// Below this alpha an image shows nothing.
constexpr float kClearAlpha = 0.02f;

bool Under(const Vec2& point, const Placement& place, const Vec2& size) {
    const float hw = size.x * place.scaleX * 0.5f;
    const float hh = size.y * place.scaleY * 0.5f;
    return std::abs(point.x - place.centre.x) <= hw && std::abs(point.y - place.centre.y) <= hh;
}

}  // namespace

void UiView::Draw(Context& context, const Vec2& screenSize, const Vec2& origin, bool worldLabels) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    RenderWorld& world = RenderWorld::Of(context);
    // Labels following the city stop at the game's edge rather than spill onto the side bars.
    dl->PushClipRect(ImVec2(origin.x, origin.y), ImVec2(origin.x + screenSize.x, origin.y + screenSize.y),
                     true);
    world.ForEachTagged([&](const GameObject& obj, RenderTag tag, float /*size*/) {
        if (!worldLabels || tag != RenderTag::WorldLabel || !obj.activeInHierarchy()) {
            return;
        }
        if (const Canvas* canvas = CanvasOf(obj.transform())) {
            DrawTree(*dl, world, *canvas, obj.transform(), screenSize, origin, true);
        }
    });
    world.ForEachCanvas([&](const Canvas& canvas) {
        if (canvas.gameObject().activeInHierarchy()) {
            DrawTree(*dl, world, canvas, canvas.transform(), screenSize, origin, false);
        }
    });
    dl->PopClipRect();
}

bool UiView::Click(Context& context, const Vec2& screenPoint, const Vec2& screenSize) {
    UiButton* hit = nullptr;
    RenderWorld::Of(context).ForEachCanvas([&](const Canvas& canvas) {
        if (!canvas.gameObject().activeInHierarchy()) {
            return;
        }
        VisitVisible(
            canvas, canvas.transform(), screenSize, [&](const GameObject& obj, const Placement& place) {
                if (UiButton* button = obj.GetComponent<UiButton>()) {
                    const UiImage* image = obj.GetComponent<UiImage>();
                    if (Under(screenPoint, place, image != nullptr ? image->size : Vec2{200.0f, 100.0f})) {
                        hit = button;
                    }
                }
            });
    });
    return hit != nullptr && hit->Click();
}

const GameObject* UiView::ImageAt(Context& context, const Vec2& screenPoint, const Vec2& screenSize) const {
    const GameObject* hit = nullptr;
    RenderWorld::Of(context).ForEachCanvas([&](const Canvas& canvas) {
        if (!canvas.gameObject().activeInHierarchy()) {
            return;
        }
        VisitVisible(canvas, canvas.transform(), screenSize,
                     [&](const GameObject& obj, const Placement& place) {
                         const UiImage* image = obj.GetComponent<UiImage>();
                         // A clear image (a screen waiting to fade in) is not what the viewer points at.
                         if (image != nullptr && image->enabled && image->color.a > kClearAlpha &&
                             Under(screenPoint, place, image->size)) {
                             hit = &obj;
                         }
                     });
    });
    return hit;
}

}  // namespace lr::desktop
