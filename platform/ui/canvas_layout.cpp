/*
 * Places anchored widget groups on a screen whose shape differs from the design's. Compute
 * collects the groups below a canvas, pins the fixed ones, fits floating ones around them and
 * lastly lets followers copy their leader; the order matters because each floating group dodges
 * the boxes gathered before it. PinBox and StepAside do the geometry. PlaceLabel works from the
 * obstacles the latest Compute left and adds each label it places, so earlier labels get first
 * choice.
 */
#include "platform/ui/canvas_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/game_object.hpp"
#include "platform/ui/ui_anchor.hpp"

namespace lr {

namespace canvas_layout {

namespace {

// The box moved (not resized) the least so it lies inside area; centred where it is larger.
UiRect MoveInside(const UiRect& box, const UiRect& area) {
    const Vec2 size = box.size();
    Vec2 c = box.centre();
    const auto fit = [](float centre, float half, float lo, float hi) {
        // Besides centring an oversized box, this keeps the bounds given to std::clamp in order,
        // which it requires.
        if (hi - lo <= 2.0f * half) {
            return (lo + hi) * 0.5f;
        }
        return std::clamp(centre, lo + half, hi - half);
    };
    c.x = fit(c.x, size.x * 0.5f, area.min.x, area.max.x);
    c.y = fit(c.y, size.y * 0.5f, area.min.y, area.max.y);
    return UiRect::Around(c, size);
}

// Boxes that merely share an edge do not overlap, so a box may sit flush against another.
bool ClearOfAll(const UiRect& r, std::span<const UiRect> others) {
    for (const UiRect& o : others) {
        if (r.Overlaps(o)) {
            return false;
        }
    }
    return true;
}

// Bounds the stack arrays in StepAside: 1 + 2 * 31 = 63 candidate positions per axis.
constexpr size_t kMaxObstacles = 31;

}  // namespace

namespace {

// Space kept between a group that stepped aside and what it stepped away from, canvas units.
constexpr float kStepGap = 8.0f;
// A floating group with no room at full size tries these sizes before it gives up.
constexpr float kShrinkSteps[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};

}  // namespace

UiRect PinBox(const UiRect& box, const Vec2& anchor, const UiRect& from, const UiRect& to, float& scale) {
    // The box keeps its offset from the anchor point. With the anchor at the right edge, a box
    // centred at 440 in an area ending at 540 lies 100 inside it, so in an area ending at 640 it
    // is centred at 540.
    const Vec2 fromPoint{from.min.x + anchor.x * from.size().x, from.min.y + anchor.y * from.size().y};
    const Vec2 toPoint{to.min.x + anchor.x * to.size().x, to.min.y + anchor.y * to.size().y};
    const Vec2 size = box.size();
    scale = 1.0f;
    // The tighter axis sets one scale for both, which preserves the proportions; a box is never
    // enlarged.
    if (size.x > to.size().x && size.x > 0.0f) {
        scale = std::min(scale, to.size().x / size.x);
    }
    if (size.y > to.size().y && size.y > 0.0f) {
        scale = std::min(scale, to.size().y / size.y);
    }
    // The box's distance from its anchor point, shrunk with the box.
    const Vec2 c = box.centre();
    const Vec2 offset{(c.x - fromPoint.x) * scale, (c.y - fromPoint.y) * scale};
    const UiRect placed =
        UiRect::Around({toPoint.x + offset.x, toPoint.y + offset.y}, {size.x * scale, size.y * scale});
    return MoveInside(placed, to);
}

bool StepAside(const UiRect& wanted, const UiRect& area, std::span<const UiRect> keepClear, UiRect& placed,
               float gap) {
    const UiRect start = MoveInside(wanted, area);
    // On failure this position stands although it still overlaps something, so callers must check
    // the result.
    placed = start;
    if (ClearOfAll(start, keepClear)) {
        return true;
    }
    // Each way out lines the box up against an edge of something in the way: candidates are the
    // start position and every such edge on each axis, tried in all combinations.
    const Vec2 half{wanted.size().x * 0.5f, wanted.size().y * 0.5f};
    std::array<float, 1 + 2 * kMaxObstacles> xs{};
    std::array<float, 1 + 2 * kMaxObstacles> ys{};
    size_t n = 1;
    xs[0] = start.centre().x;
    ys[0] = start.centre().y;
    // Obstacles beyond the limit offer no positions to try, but ClearOfAll still tests against
    // them, so an accepted spot overlaps none.
    for (size_t i = 0; i < keepClear.size() && i < kMaxObstacles; ++i) {
        const UiRect& o = keepClear[i];
        // With a half width of 50, a gap of 8 and an obstacle starting at 200, the centre goes to
        // 142 and the box ends at 192.
        xs[n] = o.min.x - half.x - gap;
        ys[n] = o.min.y - half.y - gap;
        xs[n + 1] = o.max.x + half.x + gap;
        ys[n + 1] = o.max.y + half.y + gap;
        n += 2;
    }
    const Vec2 c0 = wanted.centre();
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            const UiRect r = UiRect::Around({xs[i], ys[j]}, wanted.size());
            if (!area.Contains(r) || !ClearOfAll(r, keepClear)) {
                continue;
            }
            // Distance is measured from the wanted centre, not from the start position already
            // moved inside the area. On a tie the candidate tried first stays.
            const float dx = xs[i] - c0.x;
            const float dy = ys[j] - c0.y;
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                placed = r;
            }
        }
    }
    return best < std::numeric_limits<float>::infinity();
}

}  // namespace canvas_layout

void CanvasLayout::Collect(const GameObject& obj) {
    if (const UiAnchor* anchor = obj.GetComponent<UiAnchor>(); anchor != nullptr && anchor->enabled) {
        Group g;
        g.object = &obj;
        g.anchor = anchor;
        g.floating = anchor->floating;
        // The absolute value lets a mirrored group count as shown, while one scaled to almost
        // nothing counts as hidden even if its object is active.
        const float s = std::abs(obj.transform().lossyScale().x * obj.transform().lossyScale().y);
        g.shown = obj.activeInHierarchy() && s > 1e-6f;
        groups_.push_back(g);
    }
    for (const Transform* child : obj.transform().children()) {
        Collect(child->gameObject());
    }
}

void CanvasLayout::Compute(const Canvas& canvas, const Vec2& screenSize) {
    groups_.clear();
    keepClear_.clear();
    floatingShown_.clear();
    labelClear_.clear();
    scale_ = canvas.ScaleFactor(screenSize);
    safe_ = canvas.SafeArea(screenSize);
    // The design's own safe area: the reference as authored, with the same margin.
    const Vec2 ref = canvas.referenceResolution;
    const float m = canvas.safeMargin;
    // Built from referenceResolution itself, not the turned one from ReferenceFor, since the
    // authored boxes are measured against this rectangle.
    const UiRect designSafe{{-ref.x * 0.5f + m, -ref.y * 0.5f + m}, {ref.x * 0.5f - m, ref.y * 0.5f - m}};
    Collect(canvas.gameObject());

    const auto pin = [&](Group& g) {
        const UiAnchor& a = *g.anchor;
        const UiRect authored = UiRect::Around(a.boxCenter, a.boxSize);
        float s = 1.0f;
        g.placed = canvas_layout::PinBox(authored, a.anchor, designSafe, safe_, s);
        g.placement = {authored.centre(), g.placed.centre(), s, a.fillScreen};
    };
    const auto leads = [](const Group& g) { return g.anchor->moveWith.Get() == nullptr; };
    for (Group& g : groups_) {
        if (leads(g) && !g.floating) {
            pin(g);
            // Hidden groups take no room, and a group that fills the screen would leave the others
            // nowhere to go.
            if (g.shown && !g.anchor->fillScreen && !g.anchor->overlay) {
                keepClear_.push_back(g.placed);
                labelClear_.push_back(g.placed);
            }
        }
    }
    for (Group& g : groups_) {
        if (leads(g) && g.floating) {
            pin(g);
            // A hidden floating group keeps its pinned placement but neither steps aside nor
            // blocks others.
            if (!g.shown) {
                continue;
            }
            const UiRect full = g.placed;
            UiRect aside = full;
            float shrink = 1.0f;
            // Each size starts again from the pinned centre. If even half size finds no room, the
            // group stays at that size, moved inside the area, with clear left false.
            for (const float step : canvas_layout::kShrinkSteps) {
                const UiRect tried =
                    UiRect::Around(full.centre(), {full.size().x * step, full.size().y * step});
                shrink = step;
                g.clear = canvas_layout::StepAside(tried, safe_, keepClear_, aside, canvas_layout::kStepGap);
                if (g.clear) {
                    break;
                }
            }
            g.placed = aside;
            g.placement.to = aside.centre();
            // Combines with the pinning scale: 0.8 from PinBox and a 0.9 step give 0.72.
            g.placement.scale *= shrink;
            if (!g.anchor->overlay) {
                keepClear_.push_back(g.placed);
                // Kept apart from labelClear_, because labels step round fixed groups but are
                // refused where they would cover a floating one.
                floatingShown_.push_back(g.placed);
            }
        }
    }
    // Followers wait until both kinds of leader have their final placement.
    for (Group& g : groups_) {
        if (leads(g)) {
            continue;
        }
        const UiAnchor* lead = g.anchor->moveWith.Get();
        const Group* leader = nullptr;
        for (const Group& other : groups_) {
            if (other.anchor == lead) {
                leader = &other;
            }
        }
        if (leader != nullptr) {
            // Sharing the leader's centres and scale makes both shift as one; only fillScreen
            // remains the follower's own.
            g.placement = leader->placement;
            g.placement.fillScreen = g.anchor->fillScreen;
            g.placed = leader->placed;
            g.floating = leader->floating;
            g.clear = leader->clear;
        } else {
            pin(g);  // the group it moves with is not on this canvas: it places itself
        }
    }
}

const CanvasLayout::Group* CanvasLayout::GroupOf(const GameObject& obj) const {
    for (const Group& g : groups_) {
        if (g.object == &obj) {
            return &g;
        }
    }
    return nullptr;
}

bool CanvasLayout::PlaceLabel(const UiRect& wanted, UiRect& placed) {
    if (!canvas_layout::StepAside(wanted, safe_, labelClear_, placed, canvas_layout::kStepGap)) {
        return false;
    }
    // StepAside knew nothing of these boxes, so a label landing on one is dropped, not moved
    // again. By then placed has been written, and it means nothing when the result is false.
    for (const UiRect& f : floatingShown_) {
        if (placed.Overlaps(f)) {
            return false;
        }
    }
    // Later labels now step round this one until the next Compute clears the list.
    labelClear_.push_back(placed);
    return true;
}

}  // namespace lr
