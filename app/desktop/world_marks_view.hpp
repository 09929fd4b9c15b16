#pragma once
// Draws the marks that explain the city (app/world_marks.hpp) over the 3D view and under the HUD:
// a badge over each standing prop (its value, and a pip per carrier it needs, filled as carriers
// arrive), an icon with the members a dome hands over, the "YOU" tag over the human leader, and
// a pointer at the screen's edge towards the nearest pit (or back into the city). Marks are kept
// off the HUD's fixed groups; where badges crowd, the nearer prop's badge is shown.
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
    // uiScale: screen pixels per canvas unit of the HUD, so the marks grow with the HUD.
    void Draw(ImDrawList& dl, const app::WorldMarks& marks, const Mat4& viewProj, const Viewport& view,
              const CanvasLayout* hud, float uiScale);

private:
    bool Free(const UiRect& r) const;
    void Claim(const UiRect& r) { taken_.push_back(r); }

    std::vector<UiRect> taken_;  // pixels: the HUD's fixed groups, then each mark drawn
    std::vector<int> order_;     // props nearest first
    std::vector<float> depth_;
    std::vector<Vec2> positions_;
};

}  // namespace lr::desktop
