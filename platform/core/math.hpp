#pragma once
// Plain float records and the geometry rules the whole game shares.
#include <cmath>
#include <cstdint>

namespace lr {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

inline Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kUnitCutoff = 0.00001f;  // a vector this short or shorter has no direction
inline constexpr float kEqualitySqr = 1e-10f;   // squared distance below which vectors are equal

inline float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where v lies between a and b, clamped; 0 when a equals b.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    const float c = Clamp01(t);
    return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c};
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    const float c = Clamp01(t);
    return {a.r + (b.r - a.r) * c, a.g + (b.g - a.g) * c, a.b + (b.b - a.b) * c, a.a + (b.a - a.a) * c};
}

// Rounds to the nearest whole number, an exact half to the even neighbour (12.5 -> 12, 13.5 -> 14).
inline float RoundHalfEven(float v) {
    return std::nearbyint(v);
}
inline int RoundHalfEvenToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}

inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length, or the zero vector when the raw vector is kUnitCutoff long or shorter.
inline Vec3 Normalized(const Vec3& v) {
    const float len = v.Length();
    return len > kUnitCutoff ? v / len : Vec3{};
}
inline bool ApproxEqual(const Vec3& a, const Vec3& b) {
    return (a - b).SqrLength() < kEqualitySqr;
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return (a - b).Length();
}
// Distance in the ground plane: heights are ignored.
inline float HorizontalDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    friend bool operator==(const Quat&, const Quat&) = default;

    static Quat Identity() { return {}; }
    static Quat AxisAngle(const Vec3& axis, float degrees);
    // Euler angles in degrees, applied about z, then x, then y.
    static Quat Euler(const Vec3& degrees);
    // Rotation that looks along forward (+z onto forward) with world up; identity for a zero forward.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = {0.0f, 1.0f, 0.0f});

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Vec3 EulerAngles() const;
};

// Defined here so the many callers each frame (world poses, turns, chains) inline them.
inline Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

inline Vec3 Quat::operator*(const Vec3& v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

}  // namespace lr
