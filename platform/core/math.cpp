/*
 * Builds rotations from an axis, Euler angles or a view direction, and turns them back into Euler
 * angles. Euler and EulerAngles rely on the same axis order, so a change to one must be matched in
 * the other.
 */
#include "platform/core/math.hpp"

#include "platform/core/float_math.hpp"

namespace lr {

Quat Quat::AxisAngle(const Vec3& axis, float degrees) {
    const Vec3 n = Normalized(axis);
    // Quaternions store half the angle: 90 degrees about y gives {0, 0.7071, 0, 0.7071}.
    const float half = degrees * kDegToRad * 0.5f;
    float s = 0.0f;
    float c = 0.0f;
    SinCos(half, s, c);  // one evaluation for both
    return {n.x * s, n.y * s, n.z * s, c};
}

Quat Quat::Euler(const Vec3& degrees) {
    const Quat qz = AxisAngle({0, 0, 1}, degrees.z);
    const Quat qx = AxisAngle({1, 0, 0}, degrees.x);
    const Quat qy = AxisAngle({0, 1, 0}, degrees.y);
    return qy * qx * qz;  // z applied first, then x, then y
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = Normalized(forward);
    if (f.SqrLength() < kEqualitySqr) {
        return Identity();
    }
    Vec3 r = Normalized(Cross(up, f));
    if (r.SqrLength() < kEqualitySqr) {
        // Looking straight up or down: any right vector perpendicular to f will do.
        r = Normalized(Cross({0, 0, 1}, f));
        // Reached when f also lies along z, as when up and forward are both {0, 0, 1}; x is then
        // perpendicular to f.
        if (r.SqrLength() < kEqualitySqr) {
            r = {1, 0, 0};
        }
    }
    const Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f, turned into a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a component known to be well above zero. A half turn about y has m00
    // = -1, m11 = 1, m22 = -1 and trace -1, so the m11 branch runs with s = 4 and gives {0, 1, 0,
    // 0}.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): rotation = Ry * Rx * Rz.
    const float sinX = 2.0f * (w * x - y * z);
    // Rounding can push sinX just past 1, where arc sine has no result, so such values become
    // exactly 90 degrees with the sign kept.
    const float ex = std::abs(sinX) >= 1.0f ? std::copysign(90.0f, sinX) : Asin(sinX) * kRadToDeg;
    const float ey = Atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    const float ez = Atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    return {ex, ey, ez};
}

}  // namespace lr
