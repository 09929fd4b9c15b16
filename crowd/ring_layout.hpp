#pragma once
// The crowd's ring formation without its random scatter: one point at the centre ring, then rings
// of growing size further out. Ring k sits at radius (k + 1) x spacing; a ring of n points steps
// by 2 pi / (n - 1), so its first and last points share angle 0 and differ only by scatter. After
// each ring the next one's size moves from perRing.x to perRing.y with the share of points placed.
#include <vector>

#include "platform/core/math.hpp"

namespace lr {

struct RingPoint {
    float angle = 0.0f;   // radians, from the leader's local +x towards +z
    float radius = 0.0f;  // distance from the leader
};

// Clears out and fills it with exactly count points; allocates nothing once out has the capacity.
inline void LayoutRings(int count, float spacing, const Vec2& perRing, std::vector<RingPoint>& out) {
    constexpr float kTwoPi = 6.2831855f;
    out.clear();
    if (count <= 0) {
        return;
    }
    out.push_back({0.0f, spacing});  // ring 0: one point
    int ring = 1;
    while (static_cast<int>(out.size()) < count) {
        const float share = Clamp01(static_cast<float>(out.size()) / static_cast<float>(count));
        const int n = RoundHalfEvenToInt(perRing.x + (perRing.y - perRing.x) * share);
        const float radius = static_cast<float>(ring + 1) * spacing;
        if (n <= 1) {
            out.push_back({0.0f, radius});
        } else {
            const float step = kTwoPi / static_cast<float>(n - 1);
            for (int j = 0; j < n && static_cast<int>(out.size()) < count; ++j) {
                out.push_back({static_cast<float>(j) * step, radius});
            }
        }
        ++ring;
    }
}

}  // namespace lr
