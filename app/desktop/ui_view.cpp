#include "app/desktop/ui_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/desktop/icon_glyphs.hpp"
#include "app/desktop/text_backdrop.hpp"
#include "app/desktop/ui_font.hpp"
#include "app/desktop/widget_placement.hpp"
#include "platform/core/context.hpp"
#include "platform/render/render_world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/contrast.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr::desktop {

namespace {

constexpr float kPi = 3.14159265f;
// Below this alpha an image shows nothing.
constexpr float kClearAlpha = 0.02f;

ImU32 ToImColor(const Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

ImVec2 Im(const Vec2& v) {
    return {v.x, v.y};
}

// Turns the vertices a widget just added about its centre (ImGui draws everything upright).
void RotateSince(ImDrawList& dl, int firstVertex, const Vec2& centre, float angle) {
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

void DrawImage(ImDrawList& dl, const UiImage& image, const WidgetPlacement& p, const UiRect* fill) {
    const UiRect r = fill != nullptr ? *fill : ImageRect(&image, p);
    const float w = r.size().x;
    const float h = r.size().y;
    if (w <= 0.0f || h <= 0.0f || image.color.a <= 0.0f) {
        return;
    }
    const ImU32 col = ToImColor(image.color);
    const float amount = image.fillAmount();
    const IconGlyph glyph = GlyphOf(image.sprite);
    const ImVec2 centre = Im(r.centre());
    if (amount >= 1.0f && glyph != IconGlyph::Box) {
        DrawIconGlyph(dl, glyph, centre, std::min(w, h), image.color);
        return;
    }
    if (glyph != IconGlyph::Box) {
        // A round image filled in part: the filled arc of a ring, clockwise from the top.
        if (amount > 0.0f) {
            const float radius = std::min(w, h) * 0.5f;
            dl.PathLineTo(centre);
            const float start = -kPi * 0.5f;
            dl.PathArcTo(centre, radius, start, start + amount * 2.0f * kPi, 32);
            dl.PathFillConvex(col);
        }
        return;
    }
    const float rounding = fill != nullptr ? 0.0f : std::min(w, h) * 0.15f;
    dl.AddRectFilled(Im(r.min), ImVec2(r.min.x + w * amount, r.max.y), col, rounding);
}

void DrawText(ImDrawList& dl, const GameObject& obj, const UiText& text, const WidgetPlacement& p,
              bool worldLabel) {
    if (text.text.empty() || text.color.a <= 0.0f) {
        return;
    }
    const float size = text.fontSize * p.scaleY;
    if (size < 1.0f) {
        return;
    }
    ImFont* font = UiFont(size);
    const UiRect box = TextRect(text, p, &MeasureUiText);
    const float alpha = Clamp01(text.color.a);
    const TextBackground back = BackgroundOf(obj, text, worldLabel);
    if (worldLabel) {
        const UiRect pill = LabelPill(box, size);
        Color c = back.color;
        c.a *= alpha;
        dl.AddRectFilled(Im(pill.min), Im(pill.max), ToImColor(c), pill.size().y * 0.5f);
    }
    const char* s = text.text.c_str();
    if (back.outlined) {
        // An outline all round: the text contrasts with it whatever lies behind.
        Color outline = back.color;
        outline.a = alpha;
        const ImU32 col = ToImColor(outline);
        const float off = std::max(1.0f, size * 0.06f);
        // Four diagonal copies make the outline: each costs the text's area again, and a software
        // renderer pays for every one.
        static constexpr float kDirs[4][2] = {{0.8f, 0.8f}, {-0.8f, 0.8f}, {0.8f, -0.8f}, {-0.8f, -0.8f}};
        for (const auto& d : kDirs) {
            dl.AddText(font, size, ImVec2(box.min.x + d[0] * off, box.min.y + d[1] * off), col, s);
        }
    }
    dl.AddText(font, size, Im(box.min), ToImColor(text.color), s);
}

}  // namespace

void UiView::Draw(Context& context, const Vec2& screenSize, const Vec2& origin, bool worldLabels) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    RenderWorld& world = RenderWorld::Of(context);
    const UiRect view{origin, {origin.x + screenSize.x, origin.y + screenSize.y}};
    // Nothing of the interface spills out of the game's view.
    dl->PushClipRect(Im(view.min), Im(view.max), true);
    world.ForEachCanvas([&](const Canvas& canvas) {
        // A canvas that has not started yet would show its widgets' raw authored texts.
        if (!canvas.gameObject().activeInHierarchy() || !canvas.HasStarted()) {
            return;
        }
        CanvasWalk walk(canvas, layout_, world, screenSize, origin, &MeasureUiText, worldLabels);
        walk.ForEach([&](const PlacedWidget& w) {
            const int firstVertex = dl->VtxBuffer.Size;
            if (const UiImage* image = w.object->GetComponent<UiImage>();
                image != nullptr && image->enabled) {
                DrawImage(*dl, *image, w.place, w.fillScreen ? &view : nullptr);
            }
            if (const UiText* text = w.object->GetComponent<UiText>(); text != nullptr && text->enabled) {
                DrawText(*dl, *w.object, *text, w.place, w.worldLabel);
            }
            RotateSince(*dl, firstVertex, w.place.centre, w.place.angle);
        });
    });
    dl->PopClipRect();
}

bool UiView::Click(Context& context, const Vec2& screenPoint, const Vec2& screenSize) {
    UiButton* hit = nullptr;
    RenderWorld& world = RenderWorld::Of(context);
    world.ForEachCanvas([&](const Canvas& canvas) {
        if (!canvas.gameObject().activeInHierarchy()) {
            return;
        }
        CanvasWalk walk(canvas, layout_, world, screenSize, {}, &MeasureUiText);
        walk.ForEach([&](const PlacedWidget& w) {
            UiButton* button = w.object->GetComponent<UiButton>();
            if (button == nullptr || w.worldLabel) {
                return;
            }
            const UiRect r = ImageRect(w.object->GetComponent<UiImage>(), w.place);
            if (screenPoint.x >= r.min.x && screenPoint.x <= r.max.x && screenPoint.y >= r.min.y &&
                screenPoint.y <= r.max.y) {
                hit = button;  // later widgets draw on top
            }
        });
    });
    return hit != nullptr && hit->Click();
}

const GameObject* UiView::ImageAt(Context& context, const Vec2& screenPoint, const Vec2& screenSize) {
    const GameObject* hit = nullptr;
    RenderWorld& world = RenderWorld::Of(context);
    world.ForEachCanvas([&](const Canvas& canvas) {
        if (!canvas.gameObject().activeInHierarchy()) {
            return;
        }
        CanvasWalk walk(canvas, layout_, world, screenSize, {}, &MeasureUiText);
        walk.ForEach([&](const PlacedWidget& w) {
            const UiImage* image = w.object->GetComponent<UiImage>();
            // A clear image (a screen waiting to fade in) is not what the viewer points at.
            if (image == nullptr || !image->enabled || image->color.a <= kClearAlpha || w.worldLabel) {
                return;
            }
            const UiRect r = ImageRect(image, w.place);
            if (screenPoint.x >= r.min.x && screenPoint.x <= r.max.x && screenPoint.y >= r.min.y &&
                screenPoint.y <= r.max.y) {
                hit = w.object;  // later widgets draw on top
            }
        });
    });
    return hit;
}

}  // namespace lr::desktop
