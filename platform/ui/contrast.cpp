/*
 * Compares colours in two separate ways that share Linear, which undoes the sRGB curve. Ratio and
 * the functions built on it weigh relative luminance alone, while Difference, Chroma and
 * HueDegrees go through ToLab, so hue and colourfulness count too. Over blends the stored sRGB
 * channels as they are, and WorstRatioOverScene measures the colours it returns. No state is kept
 * between calls.
 */
#include "platform/ui/contrast.hpp"

#include <algorithm>
#include <cmath>

namespace lr::contrast {

namespace {

float Linear(float channel) {
    const float c = Clamp01(channel);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

struct Lab {
    float l;
    float a;
    float b;
};

// sRGB to CIELAB under the D65 white.
Lab ToLab(const Color& c) {
    const float r = Linear(c.r);
    const float g = Linear(c.g);
    const float b = Linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    // The straight piece takes over from the cube root near black; at t = 0 it gives 16/116, which
    // brings l to 0.
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

}  // namespace

float Difference(const Color& a, const Color& b) {
    const Lab p = ToLab(a);
    const Lab q = ToLab(b);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

float Chroma(const Color& c) {
    const Lab p = ToLab(c);
    return std::sqrt(p.a * p.a + p.b * p.b);
}

float HueDegrees(const Color& c) {
    const Lab p = ToLab(c);
    const float h = std::atan2(p.b, p.a) * 57.29578f;
    // atan2 gives -180 to 180 degrees, so -90 becomes 270.
    return h < 0.0f ? h + 360.0f : h;
}

float HueDistance(const Color& a, const Color& b) {
    const float d = std::fmod(std::abs(HueDegrees(a) - HueDegrees(b)), 360.0f);
    // Takes the short way round the circle: hues 350 and 10 differ by 340, which becomes 20.
    return d > 180.0f ? 360.0f - d : d;
}

float RelativeLuminance(const Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float Ratio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Over(const Color& fg, const Color& bg) {
    const float a = Clamp01(fg.a);
    return {fg.r * a + bg.r * (1.0f - a), fg.g * a + bg.g * (1.0f - a), fg.b * a + bg.b * (1.0f - a), 1.0f};
}

float WorstRatioOverScene(const Color& text, const Color& backdrop) {
    const Color overBlack = Over(backdrop, {0.0f, 0.0f, 0.0f, 1.0f});
    const Color overWhite = Over(backdrop, {1.0f, 1.0f, 1.0f, 1.0f});
    // Text is blended onto each result as well, so its own alpha counts. White text on a
    // half-transparent black backdrop gets 21 over black and about 3.98 over white, so 3.98 is
    // returned.
    return std::min(Ratio(Over(text, overBlack), overBlack), Ratio(Over(text, overWhite), overWhite));
}

Color OutlineFor(const Color& text) {
    // Black or white: one of them is always at least sqrt(21) (about 4.58) from any colour.
    const Color dark{0.0f, 0.0f, 0.0f, 1.0f};
    const Color light{1.0f, 1.0f, 1.0f, 1.0f};
    return Ratio(text, dark) >= Ratio(text, light) ? dark : light;
}

}  // namespace lr::contrast
