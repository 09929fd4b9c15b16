/*
 * Maps a sprite name to a glyph by looking for known words in it, and paints that glyph from
 * discs, boxes, triangles, arcs and text. DrawIconGlyph wraps the draw list, centre, size and tint
 * in a Pen, through which the shape helpers work in fractions of the glyph's size, so a design
 * keeps its proportions at any size. Shapes are painted back to front: what is added later covers
 * what came before, so the order of calls within a case matters.
 */
#include "app/desktop/icon_glyphs.hpp"

#include "app/desktop/ui_font.hpp"

#include <array>
#include <cmath>

namespace lr::desktop {

namespace {

constexpr float kPi = 3.14159265f;

struct GlyphName {
    std::string_view word;
    IconGlyph glyph;
};

// Checked in order: "moneybag" before "money", "guy" and "member" both draw a crowd figure.
constexpr std::array<GlyphName, 15> kNames{{
    {"moneybag", IconGlyph::MoneyBag},
    {"money", IconGlyph::FaceMoney},
    {"coin", IconGlyph::Coin},
    {"leader", IconGlyph::Leader},
    {"guy", IconGlyph::Figure},
    {"member", IconGlyph::Figure},
    {"grin", IconGlyph::FaceGrin},
    {"smile", IconGlyph::FaceSmile},
    {"party", IconGlyph::FaceParty},
    {"thumb", IconGlyph::ThumbsUp},
    {"star", IconGlyph::Star},
    {"fire", IconGlyph::Fire},
    {"crown", IconGlyph::Crown},
    {"bolt", IconGlyph::Bolt},
    {"speed", IconGlyph::Bolt},
}};

// Multiplies a colour by the tint channel by channel and packs it into ImGui's 32-bit form.
// Clamping comes before rounding, so a product above 1 stays at 255 and cannot spill into the next
// channel: 0.85 under a tint of 0.5 gives 0.425, which becomes 108.
ImU32 Tinted(float r, float g, float b, float a, const Color& tint) {
    const auto channel = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(channel(r * tint.r), channel(g * tint.g), channel(b * tint.b), channel(a * tint.a));
}

// Draws into a glyph's own square: offsets and lengths are fractions of its size.
struct Pen {
    ImDrawList& dl;
    ImVec2 c;
    float s;
    // Held by reference, like the draw list, so a Pen must not outlive the objects it was made
    // from.
    const Color& tint;

    // x grows right and y down from the centre: with size 40 at (100, 100), the point (0.5, -0.5)
    // lands on (120, 80).
    ImVec2 At(float x, float y) const { return ImVec2(c.x + x * s, c.y + y * s); }
    ImU32 Col(float r, float g, float b, float a = 1.0f) const { return Tinted(r, g, b, a, tint); }
    void Disc(float x, float y, float radius, ImU32 col) const {
        dl.AddCircleFilled(At(x, y), radius * s, col, 28);
    }
    void Ring(float x, float y, float radius, ImU32 col, float width) const {
        dl.AddCircle(At(x, y), radius * s, col, 28, width * s);
    }
    void Box(float x0, float y0, float x1, float y1, ImU32 col, float rounding = 0.0f) const {
        dl.AddRectFilled(At(x0, y0), At(x1, y1), col, rounding * s);
    }
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, ImU32 col) const {
        dl.AddTriangleFilled(At(x0, y0), At(x1, y1), At(x2, y2), col);
    }
    // An arc stroke; angles in radians, 0 along +x, growing downwards on screen.
    void Arc(float x, float y, float radius, float from, float to, ImU32 col, float width) const {
        dl.PathArcTo(At(x, y), radius * s, from, to, 16);
        // The flags value 0 leaves the path open, so the arc is stroked without its chord;
        // PathStroke also empties the path for the next shape.
        dl.PathStroke(col, 0, width * s);
    }
    void Text(float x, float y, float height, ImU32 col, const char* text) const {
        ImFont* font = UiFont(height * s);
        const ImVec2 extent = font->CalcTextSizeA(height * s, 1000.0f, 0.0f, text);
        dl.AddText(font, height * s, ImVec2(c.x + x * s - extent.x * 0.5f, c.y + y * s - extent.y * 0.5f),
                   col, text);
    }
};

void Face(const Pen& p) {
    p.Disc(0, 0, 0.48f, p.Col(0.85f, 0.5f, 0.1f));
    p.Disc(0, 0, 0.44f, p.Col(1.0f, 0.83f, 0.22f));
}

void Smile(const Pen& p, float width) {
    // With y downwards, the sweep passes 0.5 pi at the bottom of the circle, which makes the arc a
    // smile.
    p.Arc(0, 0.0f, 0.26f, 0.18f * kPi, 0.82f * kPi, p.Col(0.35f, 0.18f, 0.05f), width);
}

void DotEyes(const Pen& p) {
    p.Disc(-0.16f, -0.12f, 0.065f, p.Col(0.3f, 0.16f, 0.05f));
    p.Disc(0.16f, -0.12f, 0.065f, p.Col(0.3f, 0.16f, 0.05f));
}

void FigureShape(const Pen& p, float k, ImU32 col) {
    p.Disc(0, -0.2f * k, 0.16f * k, col);
    p.Box(-0.22f * k, 0.0f, 0.22f * k, 0.44f * k, col, 0.16f * k);
}

void Flame(const Pen& p, float k, float dy, ImU32 col) {
    p.Disc(0, 0.14f + dy, 0.3f * k, col);
    p.Triangle(-0.29f * k, 0.06f + dy, 0.0f, -0.46f * k + dy, 0.29f * k, 0.06f + dy, col);
}

void StarShape(const Pen& p, float outer, float inner, ImU32 col) {
    std::array<ImVec2, 10> pts{};
    for (size_t i = 0; i < pts.size(); ++i) {
        // Ten points, 36 degrees apart, start straight up; even ones lie on the outer radius and
        // odd ones on the inner, giving five tips.
        const float a = -0.5f * kPi + static_cast<float>(i) * kPi / 5.0f;
        const float r = (i % 2 == 0 ? outer : inner);
        pts[i] = p.At(r * std::cos(a), r * std::sin(a) + 0.04f);
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        // A star is not convex, so it is filled as a fan of triangles from its centre; the modulo
        // joins point 9 back to point 0.
        p.dl.AddTriangleFilled(p.At(0, 0.04f), pts[i], pts[(i + 1) % pts.size()], col);
    }
}

}  // namespace

// The first table word found anywhere in the name wins, whatever its position there: "coin_star"
// draws a coin. The match is case-sensitive.
IconGlyph GlyphOf(std::string_view sprite) {
    for (const GlyphName& n : kNames) {
        if (sprite.find(n.word) != std::string_view::npos) {
            return n.glyph;
        }
    }
    // Tested before "circle", or an unknown "emoji_circle_..." name would come out as a plain
    // disc.
    if (sprite.find("emoji") != std::string_view::npos) {
        return IconGlyph::FaceSmile;
    }
    if (sprite.find("circle") != std::string_view::npos || sprite.find("ring") != std::string_view::npos) {
        return IconGlyph::Disc;
    }
    return IconGlyph::Box;
}

void DrawIconGlyph(ImDrawList& dl, IconGlyph glyph, const ImVec2& centre, float size, const Color& tint) {
    const Pen p{dl, centre, size, tint};
    const ImU32 dark = p.Col(0.3f, 0.16f, 0.05f);
    switch (glyph) {
        case IconGlyph::Box:
            p.Box(-0.5f, -0.5f, 0.5f, 0.5f, p.Col(1, 1, 1), 0.15f);
            break;
        case IconGlyph::Disc:
            p.Disc(0, 0, 0.5f, p.Col(1, 1, 1));
            break;
        case IconGlyph::Coin:
            p.Disc(0, 0, 0.5f, p.Col(0.75f, 0.6f, 0.2f));
            p.Disc(0, 0, 0.42f, p.Col(1, 1, 1));
            p.Ring(0, 0, 0.33f, p.Col(0.8f, 0.65f, 0.2f), 0.06f);
            p.Text(0, 0.02f, 0.55f, p.Col(0.6f, 0.45f, 0.1f), "$");
            break;
        case IconGlyph::Figure:
            // A dark halo keeps a pale crowd colour readable on the light top bar.
            p.Disc(0, 0.02f, 0.5f, IM_COL32(0, 0, 0, static_cast<int>(70.0f * Clamp01(tint.a))));
            FigureShape(p, 1.0f, p.Col(1, 1, 1));
            break;
        case IconGlyph::Leader:
            // The halo stays black whatever the tint and follows only its alpha, up to 70 of 255.
            p.Disc(0, 0, 0.5f, IM_COL32(0, 0, 0, static_cast<int>(70.0f * Clamp01(tint.a))));
            p.Ring(0, 0, 0.46f, p.Col(1, 1, 1), 0.06f);
            FigureShape(p, 0.9f, p.Col(1, 1, 1));
            break;
        case IconGlyph::FaceSmile:
            Face(p);
            DotEyes(p);
            Smile(p, 0.07f);
            break;
        case IconGlyph::FaceGrin:
            Face(p);
            // From 1.1 pi to 1.9 pi the arc passes over the top, so the eyes are arched.
            p.Arc(-0.16f, -0.08f, 0.08f, 1.1f * kPi, 1.9f * kPi, dark, 0.06f);
            p.Arc(0.16f, -0.08f, 0.08f, 1.1f * kPi, 1.9f * kPi, dark, 0.06f);
            // Half a circle below y 0.04, filled as a convex path, makes the open mouth. The white
            // strip comes last and stays inside it: at y 0.12 the mouth still reaches about 0.268
            // to each side, against the strip's 0.24.
            dl.PathArcTo(p.At(0, 0.04f), 0.28f * size, 0.0f, kPi, 16);
            dl.PathFillConvex(p.Col(0.55f, 0.12f, 0.1f));
            p.Box(-0.24f, 0.04f, 0.24f, 0.12f, p.Col(1, 1, 1));
            break;
        case IconGlyph::FaceMoney:
            Face(p);
            p.Text(-0.16f, -0.1f, 0.32f, p.Col(0.1f, 0.55f, 0.2f), "$");
            p.Text(0.16f, -0.1f, 0.32f, p.Col(0.1f, 0.55f, 0.2f), "$");
            Smile(p, 0.07f);
            break;
        case IconGlyph::FaceParty:
            Face(p);
            DotEyes(p);
            Smile(p, 0.07f);
            // The triangle and the disc at its tip reach up to y -0.62, a little outside the
            // glyph's square.
            p.Triangle(-0.05f, -0.36f, -0.42f, -0.55f, -0.3f, -0.12f, p.Col(0.6f, 0.3f, 0.95f));
            p.Disc(-0.43f, -0.56f, 0.06f, p.Col(1.0f, 0.4f, 0.6f));
            p.Box(0.3f, -0.48f, 0.38f, -0.4f, p.Col(0.2f, 0.8f, 1.0f));
            p.Box(0.42f, -0.2f, 0.5f, -0.12f, p.Col(1.0f, 0.3f, 0.4f));
            p.Disc(-0.46f, 0.3f, 0.045f, p.Col(0.3f, 0.9f, 0.4f));
            break;
        case IconGlyph::ThumbsUp:
            p.Box(-0.44f, -0.02f, -0.26f, 0.4f, p.Col(0.25f, 0.5f, 0.95f), 0.04f);
            p.Box(-0.28f, -0.04f, 0.24f, 0.4f, p.Col(0.85f, 0.5f, 0.1f), 0.12f);
            p.Box(-0.25f, -0.01f, 0.21f, 0.37f, p.Col(1.0f, 0.83f, 0.22f), 0.1f);
            p.Box(-0.14f, -0.46f, 0.06f, 0.04f, p.Col(0.85f, 0.5f, 0.1f), 0.1f);
            p.Box(-0.11f, -0.43f, 0.03f, 0.01f, p.Col(1.0f, 0.83f, 0.22f), 0.07f);
            break;
        case IconGlyph::Star:
            StarShape(p, 0.52f, 0.23f, p.Col(0.9f, 0.55f, 0.1f));
            StarShape(p, 0.44f, 0.19f, p.Col(1.0f, 0.85f, 0.2f));
            break;
        case IconGlyph::Fire:
            Flame(p, 1.0f, 0.0f, p.Col(0.95f, 0.25f, 0.1f));
            Flame(p, 0.7f, 0.08f, p.Col(1.0f, 0.55f, 0.1f));
            Flame(p, 0.4f, 0.16f, p.Col(1.0f, 0.9f, 0.3f));
            break;
        case IconGlyph::Crown: {
            const ImU32 gold = p.Col(1.0f, 0.8f, 0.15f);
            p.Box(-0.4f, 0.04f, 0.4f, 0.32f, gold, 0.03f);
            p.Triangle(-0.4f, 0.06f, -0.4f, -0.3f, -0.08f, 0.06f, gold);
            p.Triangle(-0.2f, 0.06f, 0.0f, -0.4f, 0.2f, 0.06f, gold);
            p.Triangle(0.08f, 0.06f, 0.4f, -0.3f, 0.4f, 0.06f, gold);
            p.Disc(-0.4f, -0.32f, 0.06f, gold);
            p.Disc(0.0f, -0.42f, 0.06f, gold);
            p.Disc(0.4f, -0.32f, 0.06f, gold);
            p.Disc(-0.2f, 0.18f, 0.06f, p.Col(0.9f, 0.15f, 0.2f));
            p.Disc(0.0f, 0.18f, 0.06f, p.Col(0.2f, 0.5f, 0.95f));
            p.Disc(0.2f, 0.18f, 0.06f, p.Col(0.9f, 0.15f, 0.2f));
            break;
        }
        case IconGlyph::MoneyBag: {
            const ImU32 cloth = p.Col(0.85f, 0.65f, 0.35f);
            p.Triangle(-0.22f, -0.44f, 0.0f, -0.2f, -0.06f, -0.46f, cloth);
            p.Triangle(0.22f, -0.44f, 0.0f, -0.2f, 0.06f, -0.46f, cloth);
            p.Disc(0, 0.12f, 0.36f, cloth);
            p.Box(-0.16f, -0.26f, 0.16f, -0.18f, p.Col(0.5f, 0.3f, 0.12f), 0.04f);
            p.Text(0, 0.14f, 0.45f, p.Col(0.15f, 0.5f, 0.2f), "$");
            break;
        }
        case IconGlyph::Bolt: {
            const ImU32 col = p.Col(1, 1, 1);
            p.Triangle(0.12f, -0.48f, -0.3f, 0.08f, 0.04f, 0.04f, col);
            // The first triangle turned half a turn about the centre: every coordinate has its
            // sign changed.
            p.Triangle(-0.04f, -0.04f, 0.3f, -0.08f, -0.12f, 0.48f, col);
            break;
        }
    }
}

}  // namespace lr::desktop
