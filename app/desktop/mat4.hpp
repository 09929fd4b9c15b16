#pragma once
// Column-major 4x4 matrices for the desktop renderer.
#include <array>
#include <cmath>

#include "platform/core/math.hpp"

namespace lr::desktop {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c) {
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    s += at(rr, k) * o.at(k, c);
                }
                r.at(rr, c) = s;
            }
        }
        return r;
    }

    // Translation, rotation and scale in one.
    static Mat4 Trs(const Vec3& t, const Quat& q, const Vec3& s) {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Mat4 r;
        r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
        r.at(1, 0) = 2 * (xy + wz) * s.x;
        r.at(2, 0) = 2 * (xz - wy) * s.x;
        r.at(0, 1) = 2 * (xy - wz) * s.y;
        r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
        r.at(2, 1) = 2 * (yz + wx) * s.y;
        r.at(0, 2) = 2 * (xz + wy) * s.z;
        r.at(1, 2) = 2 * (yz - wx) * s.z;
        r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }

    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
        const float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
        Mat4 r;
        r.m.fill(0.0f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
        r.at(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
        r.at(3, 2) = -1.0f;
        return r;
    }

    // The game's world is left-handed (x right, y up, z forward, as the camera's screen points
    // are worked out), so the camera's right is up x forward. GL's eye space looks down -z, which
    // mirrors the handedness: front faces wind clockwise on screen.
    static Mat4 LookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
        const Vec3 f = Normalized(target - eye);
        const Vec3 s = Normalized(Cross(up, f));
        const Vec3 u = Cross(f, s);
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(0, 1) = s.y;
        r.at(0, 2) = s.z;
        r.at(1, 0) = u.x;
        r.at(1, 1) = u.y;
        r.at(1, 2) = u.z;
        r.at(2, 0) = -f.x;
        r.at(2, 1) = -f.y;
        r.at(2, 2) = -f.z;
        r.at(0, 3) = -Dot(s, eye);
        r.at(1, 3) = -Dot(u, eye);
        r.at(2, 3) = Dot(f, eye);
        return r;
    }
};

}  // namespace lr::desktop
