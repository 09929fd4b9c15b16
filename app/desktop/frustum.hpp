#pragma once
// What a camera can see, as six planes taken from its view-projection matrix: the renderer hands
// the GL only the instances that may show, so the vertex work of a software renderer follows the
// view instead of the whole city.
#include <array>

#include "app/desktop/mat4.hpp"

namespace lr::desktop {

class Frustum {
public:
    explicit Frustum(const Mat4& viewProj);

    // Whether a sphere reaches inside (conservative: one near a corner may pass).
    bool MayShow(const Vec3& centre, float radius) const;
    // Whether an instance of a shared shape may show: every shape lies within `shapeRadius` of
    // its origin before the instance's matrix places it.
    bool MayShow(const Mat4& model, float shapeRadius) const;

private:
    struct Plane {
        Vec3 normal;
        float offset = 0.0f;
    };
    std::array<Plane, 6> planes_{};
};

}  // namespace lr::desktop
