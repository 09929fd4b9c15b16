#pragma once
// Editor-authored functions of a float t: animation curves and colour gradients.
#include <vector>

#include "platform/core/math.hpp"

namespace lr {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// Keyframes with in and out tangents, cubic Hermite between keys, clamped outside the keys.
class Curve {
public:
    std::vector<Keyframe> keys;

    Curve() = default;
    explicit Curve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float v);

    // Keys must be sorted by time; an empty curve evaluates to 0.
    float Evaluate(float t) const;
    friend bool operator==(const Curve&, const Curve&) = default;
};

struct ColorKey {
    Color color;
    float time = 0.0f;
    friend bool operator==(const ColorKey&, const ColorKey&) = default;
};
struct AlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    friend bool operator==(const AlphaKey&, const AlphaKey&) = default;
};

// Colour keys and alpha keys, each blended linearly and clamped outside its keys.
class ColorGradient {
public:
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;

    Color Evaluate(float t) const;
    friend bool operator==(const ColorGradient&, const ColorGradient&) = default;
};

}  // namespace lr
