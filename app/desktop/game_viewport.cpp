/*
 * Fits a view of the reference's aspect ratio into the window at full height, centred.
 */
#include "app/desktop/game_viewport.hpp"

#include <algorithm>
#include <cmath>

namespace lr::desktop {

Viewport FitViewport(const Vec2& referenceResolution, int windowWidth, int windowHeight) {
    Viewport vp{0, 0, std::max(1, windowWidth), std::max(1, windowHeight)};
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) {
        return vp;
    }
    const float aspect = referenceResolution.x / referenceResolution.y;
    // A 900 by 1600 reference in a 1600 by 800 window gives a column 450 wide at x 575.
    const int columnWidth = static_cast<int>(std::lround(static_cast<float>(vp.h) * aspect));
    if (columnWidth < vp.w) {
        vp.x = (vp.w - columnWidth) / 2;
        vp.w = std::max(1, columnWidth);
    }
    return vp;
}

}  // namespace lr::desktop
