/*
 * Evaluates keyed functions of t by finding the keys on either side and interpolating between
 * them, cubically for curves and linearly for gradients.
 */
#include "platform/core/curve.hpp"

namespace lr {

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Tangents equal to the slope of the chord make the cubic a straight line. Two keys at the
    // same time get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float v) {
    return Curve({{0.0f, v, 0.0f, 0.0f}, {1.0f, v, 0.0f, 0.0f}});
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    if (t >= keys.back().time) {
        return keys.back().value;
    }
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) {
        ++i;
    }
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const float span = b.time - a.time;
    if (span <= 0.0f) {
        return b.value;
    }
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are value per unit of time, so span converts them to the 0 to 1 range of s.
    // Linear(0, 0, 2, 10) has slope 5; at t = 0.5, s is 0.25 and the terms are 0 + 1.40625 +
    // 1.5625 - 0.46875 = 2.5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

namespace {

// Takes the first key at or after t as the right end, so keys must be in ascending time.
template <typename Key, typename Value, typename Get>
Value BlendKeys(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) {
        return fallback;
    }
    if (t <= keys.front().time) {
        return get(keys.front());
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float s = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return Lerp(get(keys[i - 1]), get(keys[i]), s);
        }
    }
    return get(keys.back());
}

}  // namespace

Color ColorGradient::Evaluate(float t) const {
    const Color white{1, 1, 1, 1};
    Color c = BlendKeys(colorKeys, t, white, [](const ColorKey& k) { return k.color; });
    // Replaces the alpha blended from the colour keys; without alpha keys the result is opaque.
    c.a = BlendKeys(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace lr
