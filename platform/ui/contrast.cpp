#include "platform/ui/contrast.hpp"

#include <algorithm>
#include <cmath>

namespace lr::contrast {

namespace {

float Linear(float channel) {
    const float c = Clamp01(channel);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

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
    return std::min(Ratio(Over(text, overBlack), overBlack), Ratio(Over(text, overWhite), overWhite));
}

Color OutlineFor(const Color& text) {
    // Black or white: one of them is always at least sqrt(21) (about 4.58) from any colour.
    const Color dark{0.0f, 0.0f, 0.0f, 1.0f};
    const Color light{1.0f, 1.0f, 1.0f, 1.0f};
    return Ratio(text, dark) >= Ratio(text, light) ? dark : light;
}

}  // namespace lr::contrast
