#pragma once
// Draws the marks that explain the city (app/world_marks.hpp) over the 3D view and under the HUD:
// a badge over each standing prop (its value, and a pip per carrier it needs, filled as carriers
// arrive), an icon with the members a dome hands over, the "YOU" tag over the human leader, and
// a pointer at the screen's edge towards the nearest pit (or back into the city). Marks are kept
// off the HUD's fixed groups; a badge or a dome's mark is left out where a shown floating group
// (the reward message, the tutorial) lies over it, as a dome's price label is; where badges crowd,
// the nearer prop's badge is shown.
#include <vector>

#include "app/desktop/game_viewport.hpp"
#include "app/desktop/mat4.hpp"
#include "app/world_marks.hpp"
#include "platform/ui/canvas.hpp"

struct ImDrawList;

namespace lr {
class CanvasLayout;
}

namespace lr::desktop {

class WorldMarksView {
public:
    enum class MarkKind { You, Dome, Prop, Pointer };
    struct DrawnMark {
        MarkKind kind;
        UiRect rect;  // pixels, origin top-left
    };

    // uiScale: screen pixels per canvas unit of the HUD, so the marks grow with the HUD.
    void Draw(ImDrawList& dl, const app::WorldMarks& marks, const Mat4& viewProj, const Viewport& view,
              const CanvasLayout* hud, float uiScale);
    // What the last Draw showed, in the order drawn.
    const std::vector<DrawnMark>& drawn() const { return drawn_; }

private:
    bool Free(const UiRect& r) const;
    bool Uncovered(const UiRect& r) const;
    void Claim(MarkKind kind, const UiRect& r) {
        taken_.push_back(r);
        drawn_.push_back({kind, r});
    }

    std::vector<UiRect> taken_;    // pixels: the HUD's fixed groups, then each mark drawn
    std::vector<UiRect> covered_;  // pixels: the HUD's shown floating groups
    std::vector<DrawnMark> drawn_;
    std::vector<int> order_;  // props nearest first
    std::vector<float> depth_;
    std::vector<Vec2> positions_;
};

}  // namespace lr::desktop
