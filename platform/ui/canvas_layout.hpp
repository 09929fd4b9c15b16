#pragma once
// Where a canvas's anchored groups (UiAnchor) go on a screen of a given size, and the two rules
// behind it, as pure functions:
// - PinBox: a box keeps its distance from its anchor point as the safe area changes shape, shrinks
//   to fit and moves inside.
// - StepAside: a box moves the least distance that puts it inside an area and clear of others.
// Fixed groups are pinned first; then each floating group is pinned and steps aside from every
// shown group placed before it (shrinking, down to half its size, when it finds no room); groups
// that move with another take its placement. A label that
// follows a point of the city (PlaceLabel) steps aside from the shown fixed groups and is hidden
// where a shown floating group would cover it.
//
// Usage, each displayed frame: Compute(canvas, screen), then map each widget's canvas position
// through the placement of the group it belongs to (GroupOf on the way down the widget tree).
// Nothing is allocated once the group list has reached its size.
#include <span>
#include <vector>

#include "platform/ui/canvas.hpp"

namespace lr {

class GameObject;
class UiAnchor;

namespace canvas_layout {

// box as authored on the `from` area, pinned by anchor, placed on the `to` area; scale is set to the
// factor the box was shrunk by to fit (1 when it fits).
UiRect PinBox(const UiRect& box, const Vec2& anchor, const UiRect& from, const UiRect& to, float& scale);

// The place nearest to `wanted` (same size) inside `area` that overlaps none of keepClear and keeps
// `gap` from each one it had to move away from. False, with `placed` set to wanted moved inside the
// area, when there is none.
bool StepAside(const UiRect& wanted, const UiRect& area, std::span<const UiRect> keepClear, UiRect& placed,
               float gap = 0.0f);

}  // namespace canvas_layout

class CanvasLayout {
public:
    // A group's placement: canvas point p of its widgets shows at to + (p - from) x scale.
    struct Placement {
        Vec2 from{};
        Vec2 to{};
        float scale = 1.0f;
        bool fillScreen = false;
        Vec2 Map(const Vec2& p) const {
            return {to.x + (p.x - from.x) * scale, to.y + (p.y - from.y) * scale};
        }
    };
    struct Group {
        const GameObject* object = nullptr;
        const UiAnchor* anchor = nullptr;
        UiRect placed;  // canvas units, origin at the screen's centre
        Placement placement;
        bool floating = false;
        bool shown = false;  // active and not scaled to nothing
        bool clear = true;   // placed without covering a group placed before it
    };

    // Lays out the anchored groups under canvas for a screen of that size (pixels).
    void Compute(const Canvas& canvas, const Vec2& screenSize);

    // The group anchored at obj itself, or null.
    const Group* GroupOf(const GameObject& obj) const;
    const std::vector<Group>& groups() const { return groups_; }
    const UiRect& safeArea() const { return safe_; }
    float scale() const { return scale_; }

    // Where a label that wants to show centred at `wanted` goes (canvas units): clear of the shown
    // fixed groups and of the labels placed since Compute. False when it should not show (no room,
    // or a shown floating group covers it).
    bool PlaceLabel(const UiRect& wanted, UiRect& placed);

private:
    void Collect(const GameObject& obj);

    std::vector<Group> groups_;
    std::vector<UiRect> keepClear_;
    std::vector<UiRect> floatingShown_;
    std::vector<UiRect> labelClear_;  // the shown fixed groups, then each label placed
    UiRect safe_;
    float scale_ = 1.0f;
};

}  // namespace lr
