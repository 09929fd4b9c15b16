/*
 * Draws the marks over the game view: the human's tag, what domes hand over, prices and carriers
 * for props, and an arrow to a goal out of sight. Draw projects a world point, builds a box around
 * it and drops the mark if the box leaves the view or meets space already in use. The order of the
 * sections is therefore the order of precedence: HUD groups, the tag, domes, then props from near
 * to far. The member lists are working space, emptied or resized on each Draw, so no placement
 * carries over to the next frame.
 */
#include "app/desktop/world_marks_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/desktop/icon_glyphs.hpp"
#include "app/desktop/text_backdrop.hpp"
#include "app/desktop/ui_font.hpp"
#include "platform/ui/canvas_layout.hpp"
#include "platform/ui/ui_anchor.hpp"

namespace lr::desktop {

namespace {

// Above this many carriers a prop's pips become a bar.
constexpr int kMaxPips = 10;

// Here alpha multiplies the colour's own: c.a = 0.5 with alpha 0.85 gives 0.425, which is 108 of
// 255.
ImU32 Im(const Color& c, float alpha = 1.0f) {
    auto ch = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

// Where a world point shows in the window (pixels, origin top-left); false behind the camera.
bool Project(const Mat4& viewProj, const Viewport& view, const Vec3& p, Vec2& out, float& depth) {
    // The matrix times (p, 1), written out row by row.
    std::array<float, 4> clip{};
    for (int r = 0; r < 4; ++r) {
        clip[static_cast<size_t>(r)] =
            viewProj.at(r, 0) * p.x + viewProj.at(r, 1) * p.y + viewProj.at(r, 2) * p.z + viewProj.at(r, 3);
    }
    // Set even when the point is rejected; out, on the other hand, is left untouched then.
    depth = clip[3];
    // The limit lies a little above zero because dividing by a tiny w would throw the point far
    // off.
    if (clip[3] <= 0.05f) {
        return false;
    }
    // Maps -1 to 1 onto the view and turns y over: (0.5, 0.5) in a view of 800 by 600 at the
    // window's corner lands at (600, 150).
    out = {static_cast<float>(view.x) + (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(view.w),
           static_cast<float>(view.y) + (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(view.h)};
    return true;
}

Vec2 Measure(const char* text, float px) {
    // The huge width and the wrap width of 0 keep the text on one uncut line. The callers draw
    // with the same font and size, so the box fits the text.
    const ImVec2 e = UiFont(px)->CalcTextSizeA(px, 1e6f, 0.0f, text);
    return {e.x, e.y};
}

void Pill(ImDrawList& dl, const UiRect& r, const Color& back) {
    // A radius of half the height makes the ends round.
    dl.AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), Im(back), r.size().y * 0.5f);
}

}  // namespace

bool WorldMarksView::Free(const UiRect& r) const {
    for (const UiRect& t : taken_) {
        if (r.Overlaps(t)) {
            return false;
        }
    }
    return true;
}

// Kept apart from Free because floating groups block just the dome and prop badges; the human's
// tag and the arrow may be drawn over them.
bool WorldMarksView::Uncovered(const UiRect& r) const {
    for (const UiRect& c : covered_) {
        if (r.Overlaps(c)) {
            return false;
        }
    }
    return true;
}

void WorldMarksView::Draw(ImDrawList& dl, const app::WorldMarks& marks, const Mat4& viewProj,
                          const Viewport& view, const CanvasLayout* hud, float uiScale) {
    taken_.clear();
    covered_.clear();
    drawn_.clear();
    // Canvas units to pixels; a scale that isn't positive falls back to 0.5.
    const float k = uiScale > 0.0f ? uiScale : 0.5f;
    const Vec2 half{static_cast<float>(view.w) * 0.5f, static_cast<float>(view.h) * 0.5f};
    const Vec2 centre{static_cast<float>(view.x) + half.x, static_cast<float>(view.y) + half.y};
    // The HUD's fixed groups, in pixels: no mark covers them. Its floating groups, shown for a
    // while over the city, hide the badges under them.
    if (hud != nullptr) {
        for (const CanvasLayout::Group& g : hud->groups()) {
            // A group that fills the screen would leave no room for any mark, so it doesn't count,
            // and neither does an overlay group.
            if (g.shown && !g.placement.fillScreen && !g.anchor->overlay) {
                // Group boxes are measured from the centre with y upwards, so max.y gives the top
                // edge: at k = 0.5, centre.y = 360 and max.y = 300 the top is at 210.
                const UiRect r{{centre.x + g.placed.min.x * k, centre.y - g.placed.max.y * k},
                               {centre.x + g.placed.max.x * k, centre.y - g.placed.min.y * k}};
                if (!g.floating) {
                    taken_.push_back(r);
                } else if (g.anchor->moveWith.Get() == nullptr) {
                    covered_.push_back(r);  // a group moving with it (the emojis) is shown only in part
                }
            }
        }
    }
    const UiRect screen{{static_cast<float>(view.x), static_cast<float>(view.y)},
                        {static_cast<float>(view.x + view.w), static_cast<float>(view.y + view.h)}};

    // The human's tag first: it must never be hidden by a badge.
    if (marks.hasYou) {
        Vec2 at;
        float depth = 0.0f;
        if (Project(viewProj, view, marks.youHead, at, depth)) {
            const float px = 30.0f * k;
            const Vec2 e = Measure("YOU", px);
            const UiRect pill = UiRect::Around({at.x, at.y - px * 0.7f}, {e.x + px * 0.8f, e.y + px * 0.2f});
            // The tag is left out rather than moved when it doesn't fit wholly inside the view or
            // a fixed HUD group is in its way.
            if (screen.Contains(pill, 0.0f) && Free(pill)) {
                const ImVec2 tip(at.x, at.y);
                // Drawn before the pill and starting 1 px inside its lower edge, so no gap shows
                // between the two; the tip touches the projected head point.
                dl.AddTriangleFilled(ImVec2(at.x - px * 0.3f, pill.max.y - 1.0f),
                                     ImVec2(at.x + px * 0.3f, pill.max.y - 1.0f), tip, Im(marks.youColor));
                Pill(dl, pill, kLabelBackdrop);
                dl.AddRect(ImVec2(pill.min.x, pill.min.y), ImVec2(pill.max.x, pill.max.y), Im(marks.youColor),
                           pill.size().y * 0.5f, 0, std::max(2.0f, px * 0.1f));
                dl.AddText(UiFont(px), px, ImVec2(pill.centre().x - e.x * 0.5f, pill.centre().y - e.y * 0.5f),
                           Im(kMarkText), "YOU");
                Claim(MarkKind::You, pill);
            }
        }
    }

    // What each dome hands over: its icon and the number of figures.
    for (const app::DomeMark& d : marks.domes) {
        Vec2 at;
        float depth = 0.0f;
        if (!Project(viewProj, view, d.top, at, depth)) {
            continue;
        }
        const float px = 30.0f * k;
        // Room for any 32-bit int with its plus sign: "+-2147483648" takes 12 characters and the
        // end mark.
        char text[16];
        std::snprintf(text, sizeof(text), "+%d", d.members);
        const Vec2 e = Measure(text, px);
        const float icon = px * 1.1f;
        // The extra 0.9 px of width is 0.35 left of the icon, 0.2 between icon and number and 0.35
        // at the right end, which the drawing below must match.
        const UiRect pill = UiRect::Around(at, {icon + e.x + px * 0.9f, std::max(icon, e.y) + px * 0.3f});
        if (!screen.Contains(pill, 0.0f) || !Free(pill) || !Uncovered(pill)) {
            continue;
        }
        Pill(dl, pill, kLabelBackdrop);
        const ImVec2 iconAt(pill.min.x + px * 0.35f + icon * 0.5f, pill.centre().y);
        dl.AddCircleFilled(iconAt, icon * 0.5f, Im(d.color), 20);
        // Every good other than Speed gets the figure.
        DrawIconGlyph(dl, d.good == app::DomeGood::Speed ? IconGlyph::Bolt : IconGlyph::Figure, iconAt,
                      icon * 0.8f, {0.05f, 0.06f, 0.1f, 1.0f});
        dl.AddText(UiFont(px), px, ImVec2(iconAt.x + icon * 0.5f + px * 0.2f, pill.centre().y - e.y * 0.5f),
                   Im(kMarkText), text);
        Claim(MarkKind::Dome, pill);
    }

    // Props, nearest first, so where badges crowd the nearer one shows.
    order_.clear();
    // Depths and positions are indexed like marks.props, not by drawing order. Entries of props
    // behind the camera keep stale values, which is harmless because order_ leaves those props
    // out.
    depth_.resize(marks.props.size());
    std::vector<Vec2>& positions = positions_;
    positions.resize(marks.props.size());
    for (size_t i = 0; i < marks.props.size(); ++i) {
        if (Project(viewProj, view, marks.props[i].top, positions[i], depth_[i])) {
            order_.push_back(static_cast<int>(i));
        }
    }
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
        return depth_[static_cast<size_t>(a)] < depth_[static_cast<size_t>(b)];
    });
    for (const int i : order_) {
        const app::PropMark& m = marks.props[static_cast<size_t>(i)];
        const Vec2 at = positions[static_cast<size_t>(i)];
        const float px = 26.0f * k;
        char text[24];
        // %g drops needless zeros, so 2 shows as "$2" and 2.5 as "$2.5".
        std::snprintf(text, sizeof(text), "$%g", static_cast<double>(m.value));
        const Vec2 e = Measure(text, px);
        const float pip = px * 0.42f;
        const int pips = std::min(m.needed, kMaxPips);
        // At px = 26 a pip is 10.92, so four take about 63 px with their gaps; more than ten
        // carriers give a bar of a fixed 83.2 px, however many are needed.
        const float pipsWidth = m.needed <= kMaxPips ? static_cast<float>(pips) * pip * 1.45f : px * 3.2f;
        const float width = std::max(e.x, pipsWidth) + px * 0.7f;
        const float height = e.y + pip * 1.6f + px * 0.25f;
        // Moved up by half its height, so the badge stands on the projected point instead of
        // covering it.
        const UiRect pill = UiRect::Around({at.x, at.y - height * 0.5f}, {width, height});
        if (!screen.Contains(pill, 0.0f) || !Free(pill) || !Uncovered(pill)) {
            continue;
        }
        dl.AddRectFilled(ImVec2(pill.min.x, pill.min.y), ImVec2(pill.max.x, pill.max.y), Im(kLabelBackdrop),
                         px * 0.35f);
        dl.AddText(UiFont(px), px, ImVec2(at.x - e.x * 0.5f, pill.min.y + px * 0.1f), Im(kMarkValueText),
                   text);
        const float rowY = pill.max.y - pip * 1.05f;
        if (m.needed <= kMaxPips) {
            // One pip per carrier it needs, filled as carriers arrive.
            const float start = at.x - pipsWidth * 0.5f + pip * 0.72f;
            for (int p = 0; p < pips; ++p) {
                // Centres lie 1.45 pips apart, and start is about half a step in, which centres
                // the row on the prop.
                const ImVec2 c(start + static_cast<float>(p) * pip * 1.45f, rowY);
                // The loop ends at the number needed, so carriers beyond it add no pips.
                if (p < m.arrived) {
                    dl.AddCircleFilled(c, pip * 0.55f, Im(kMarkText), 12);
                } else {
                    dl.AddCircle(c, pip * 0.5f, Im(kMarkText, 0.85f), 12, std::max(1.0f, pip * 0.22f));
                }
            }
        } else {
            const float x0 = at.x - pipsWidth * 0.5f;
            // needed is above kMaxPips in this branch, so the divisor can't be zero; 6 of 12 fills
            // half, and more arrivals than needed stay at full.
            const float fill = Clamp01(static_cast<float>(m.arrived) / static_cast<float>(m.needed));
            dl.AddRect(ImVec2(x0, rowY - pip * 0.5f), ImVec2(x0 + pipsWidth, rowY + pip * 0.5f),
                       Im(kMarkText, 0.85f), pip * 0.5f);
            dl.AddRectFilled(ImVec2(x0, rowY - pip * 0.5f), ImVec2(x0 + pipsWidth * fill, rowY + pip * 0.5f),
                             Im(kMarkText), pip * 0.5f);
        }
        Claim(MarkKind::Prop, pill);
    }

    // The way to the goal, when it is off the screen: an arrow at the edge pointing at it.
    if (marks.pointer != app::PointerGoal::None) {
        Vec2 at;
        float depth = 0.0f;
        const bool ahead = Project(viewProj, view, marks.pointerTarget, at, depth);
        const float margin = 56.0f * k;
        const UiRect inner{{screen.min.x + margin, screen.min.y + margin},
                           {screen.max.x - margin, screen.max.y - margin}};
        // The inner rectangle keeps 56 * k px from the view's edges, so the arrow already appears
        // for a goal that shows close to the edge.
        if (!ahead || !inner.Contains(UiRect::Around(at, {1, 1}), 0.0f)) {
            // The way on screen: from the leader a step towards the goal, both points in view, so a
            // goal behind the camera still gives the right way.
            Vec2 d{at.x - centre.x, at.y - centre.y};
            const Vec3 from = marks.hasYou ? marks.you : marks.pointerTarget;
            // The height is dropped, so the step runs along the ground.
            const Vec3 towards =
                Normalized(Vec3{marks.pointerTarget.x - from.x, 0.0f, marks.pointerTarget.z - from.z});
            Vec2 a0;
            Vec2 a1;
            float unused = 0.0f;
            // Without a human there is no point to step from, and d stays the way from the centre
            // to the projected goal.
            if (marks.hasYou && Project(viewProj, view, from, a0, unused) &&
                Project(viewProj, view, from + towards * 2.0f, a1, unused)) {
                d = {a1.x - a0.x, a1.y - a0.y};
            }
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            // Too short to give a direction, and dividing by it would blow up; no arrow is drawn
            // then.
            if (len > 1e-3f) {
                d = {d.x / len, d.y / len};
                // Out from the centre to the inner rectangle's border.
                const float tx = std::abs(d.x) > 1e-4f ? (inner.size().x * 0.5f) / std::abs(d.x) : 1e9f;
                const float ty = std::abs(d.y) > 1e-4f ? (inner.size().y * 0.5f) / std::abs(d.y) : 1e9f;
                // The border met first wins. With inner half sizes 400 and 200 and d = (0.8, 0.6),
                // tx is 500 and ty about 333, so p lies 267 right of the centre and 200 below it.
                // The 1e9 stands for a side that is never reached.
                const float t = std::min(tx, ty);
                Vec2 p{centre.x + d.x * t, centre.y + d.y * t};
                const float r = 34.0f * k;
                // Higher than wide, to hold the circle at the top and the word below it.
                UiRect box = UiRect::Around(p, {r * 2.0f, r * 2.6f});
                UiRect placed = box;
                // If no free place is found, the arrow stays where it was and may overlap. After a
                // move it still points along d, which isn't worked out again.
                if (!Free(box) && canvas_layout::StepAside(box, screen, taken_, placed, 4.0f)) {
                    box = placed;
                    p = box.centre();
                }
                // Raised by 0.3 r, so the circle's top meets the top of the box, 1.3 r above p.
                const Vec2 c{p.x, p.y - r * 0.3f};
                dl.AddCircleFilled(ImVec2(c.x, c.y), r, Im(kLabelBackdrop), 28);
                dl.AddCircle(ImVec2(c.x, c.y), r, Im(kMarkValueText), 28, std::max(2.0f, r * 0.1f));
                const float a = std::atan2(d.y, d.x);
                // Takes a point of an arrow facing right, in units of r, and turns it by a. Both a
                // and the drawing use y downwards, so no sign needs changing.
                const auto rot = [&](float fx, float fy) {
                    return ImVec2(c.x + (fx * std::cos(a) - fy * std::sin(a)) * r,
                                  c.y + (fx * std::sin(a) + fy * std::cos(a)) * r);
                };
                dl.AddTriangleFilled(rot(0.75f, 0.0f), rot(-0.35f, 0.5f), rot(-0.35f, -0.5f),
                                     Im(kMarkValueText));
                // Any goal but the pit is labelled "CITY".
                const char* label = marks.pointer == app::PointerGoal::Pit ? "PIT" : "CITY";
                const float px = 22.0f * k;
                const Vec2 e = Measure(label, px);
                const UiRect tag =
                    UiRect::Around({c.x, c.y + r + e.y * 0.6f}, {e.x + px * 0.6f, e.y + px * 0.1f});
                Pill(dl, tag, kLabelBackdrop);
                dl.AddText(UiFont(px), px, ImVec2(tag.centre().x - e.x * 0.5f, tag.centre().y - e.y * 0.5f),
                           Im(kMarkText), label);
                // Goes straight into drawn_ with the whole box, circle and word together; this is
                // the last mark, so none after it has to keep clear.
                drawn_.push_back({MarkKind::Pointer, box});
            }
        }
    }
}

}  // namespace lr::desktop
