#include "app/desktop/frustum.hpp"

#include <cmath>

namespace lr::desktop {

Frustum::Frustum(const Mat4& viewProj) {
    // A point is inside when -w <= x, y, z <= w in clip space: each bound is the last row of the
    // matrix plus or minus one of the others.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            Vec3 n{viewProj.at(3, 0) + sign * viewProj.at(axis, 0),
                   viewProj.at(3, 1) + sign * viewProj.at(axis, 1),
                   viewProj.at(3, 2) + sign * viewProj.at(axis, 2)};
            float d = viewProj.at(3, 3) + sign * viewProj.at(axis, 3);
            const float length = std::sqrt(Dot(n, n));
            if (length > 0.0f) {
                n = n * (1.0f / length);
                d /= length;
            }
            planes_[static_cast<size_t>(axis * 2 + side)] = {n, d};
        }
    }
}

bool Frustum::MayShow(const Vec3& centre, float radius) const {
    for (const Plane& p : planes_) {
        if (Dot(p.normal, centre) + p.offset < -radius) {
            return false;
        }
    }
    return true;
}

bool Frustum::MayShow(const Mat4& model, float shapeRadius) const {
    // The columns' lengths together bound how far the matrix stretches any direction, whatever
    // its rotations, scales and shears.
    float stretch = 0.0f;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            stretch += model.at(r, c) * model.at(r, c);
        }
    }
    return MayShow(Vec3{model.at(0, 3), model.at(1, 3), model.at(2, 3)}, std::sqrt(stretch) * shapeRadius);
}

}  // namespace lr::desktop
