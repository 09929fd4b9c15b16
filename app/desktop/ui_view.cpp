#include "app/desktop/ui_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr::desktop {

namespace {

ImU32 ToImColor(const Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

struct Placement {
    ImVec2 centre;  // screen pixels, origin top-left
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

Placement Place(const Canvas& canvas, const Transform& t, const Vec2& screen) {
    const Transform& root = canvas.transform();
    const Vec3 local = root.InverseTransformPoint(t.position());
    const Vec3 onScreen = canvas.CanvasToScreen(local, screen);
    const Vec3 rootScale = root.lossyScale();
    const Vec3 s = t.lossyScale();
    const float k = canvas.ScaleFactor(screen);
    auto ratio = [](float a, float b) { return b != 0.0f ? a / b : a; };
    return {ImVec2(onScreen.x, screen.y - onScreen.y), ratio(s.x, rootScale.x) * k,
            ratio(s.y, rootScale.y) * k};
}

void DrawImage(ImDrawList& dl, const UiImage& image, const Placement& p) {
    const float w = image.size.x * p.scaleX;
    const float h = image.size.y * p.scaleY;
    if (w <= 0.0f || h <= 0.0f || image.color.a <= 0.0f) {
        return;
    }
    const ImU32 col = ToImColor(image.color);
    const float fill = image.fillAmount();
    const bool round =
        image.sprite.find("ring") != std::string::npos || image.sprite.find("circle") != std::string::npos;
    if (round) {
        // A radial fill: the filled arc of a ring, clockwise from the top.
        const float radius = std::min(w, h) * 0.5f;
        if (fill >= 1.0f) {
            dl.AddCircleFilled(p.centre, radius, col, 32);
        } else if (fill > 0.0f) {
            dl.PathLineTo(p.centre);
            const float start = -3.14159265f * 0.5f;
            dl.PathArcTo(p.centre, radius, start, start + fill * 2.0f * 3.14159265f, 32);
            dl.PathFillConvex(col);
        }
        return;
    }
    const ImVec2 min(p.centre.x - w * 0.5f, p.centre.y - h * 0.5f);
    const ImVec2 max(min.x + w * fill, p.centre.y + h * 0.5f);
    dl.AddRectFilled(min, max, col, std::min(w, h) * 0.15f);
}

void DrawText(ImDrawList& dl, const UiText& text, const Placement& p) {
    if (text.text.empty() || text.color.a <= 0.0f) {
        return;
    }
    ImFont* font = ImGui::GetFont();
    const float size = std::max(4.0f, text.fontSize * p.scaleY);
    const ImVec2 extent = font->CalcTextSizeA(size, 10000.0f, 0.0f, text.text.c_str());
    float x = p.centre.x - extent.x * 0.5f;
    if (text.alignment == TextAlignment::Left) {
        x = p.centre.x;
    } else if (text.alignment == TextAlignment::Right) {
        x = p.centre.x - extent.x;
    }
    const ImVec2 at(x, p.centre.y - extent.y * 0.5f);
    // A dark outline keeps white text readable over the bright city.
    const ImU32 shadow = IM_COL32(0, 0, 0, static_cast<int>(160.0f * Clamp01(text.color.a)));
    dl.AddText(font, size, ImVec2(at.x + 2.0f, at.y + 2.0f), shadow, text.text.c_str());
    dl.AddText(font, size, at, ToImColor(text.color), text.text.c_str());
}

void DrawTree(ImDrawList& dl, const Canvas& canvas, const Transform& t, const Vec2& screen) {
    const GameObject& obj = t.gameObject();
    if (!obj.activeInHierarchy()) {
        return;
    }
    const Placement p = Place(canvas, t, screen);
    if (const UiImage* image = obj.GetComponent<UiImage>(); image != nullptr && image->enabled) {
        DrawImage(dl, *image, p);
    }
    if (const UiText* text = obj.GetComponent<UiText>(); text != nullptr && text->enabled) {
        DrawText(dl, *text, p);
    }
    for (const Transform* child : t.children()) {
        DrawTree(dl, canvas, *child, screen);
    }
}

}  // namespace

void UiView::Draw(Context& context, const Vec2& screenSize) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    context.scene().ForEachObject([&](const GameObject& obj) {
        if (const Canvas* canvas = obj.GetComponent<Canvas>(); canvas != nullptr && obj.activeInHierarchy()) {
            DrawTree(*dl, *canvas, obj.transform(), screenSize);
        }
    });
}

bool UiView::Click(Context& context, const Vec2& screenPoint, const Vec2& screenSize) {
    UiButton* hit = nullptr;
    context.scene().ForEachObject([&](const GameObject& obj) {
        UiButton* button = obj.GetComponent<UiButton>();
        if (button == nullptr || !obj.activeInHierarchy()) {
            return;
        }
        const Transform* t = &obj.transform();
        const Canvas* canvas = nullptr;
        for (const Transform* p = t; p != nullptr && canvas == nullptr; p = p->parent()) {
            canvas = p->gameObject().GetComponent<Canvas>();
        }
        if (canvas == nullptr) {
            return;
        }
        const Placement place = Place(*canvas, *t, screenSize);
        const UiImage* image = obj.GetComponent<UiImage>();
        const Vec2 size = image != nullptr ? image->size : Vec2{200.0f, 100.0f};
        const float hw = size.x * place.scaleX * 0.5f;
        const float hh = size.y * place.scaleY * 0.5f;
        if (std::abs(screenPoint.x - place.centre.x) <= hw &&
            std::abs(screenPoint.y - place.centre.y) <= hh) {
            hit = button;  // later objects draw on top
        }
    });
    return hit != nullptr && hit->Click();
}

}  // namespace lr::desktop
