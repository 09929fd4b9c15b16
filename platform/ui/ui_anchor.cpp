/*
 * Exposes an anchor's settings to field visitors and checks the two that the layout needs within
 * limits, reporting the first problem found or an empty string.
 */
#include "platform/ui/ui_anchor.hpp"

#include "platform/core/game_object.hpp"

namespace lr {

void UiAnchor::VisitFields(FieldVisitor& v) {
    Visit(v, "anchor", anchor);
    Visit(v, "boxCenter", boxCenter);
    Visit(v, "boxSize", boxSize);
    Visit(v, "floating", floating);
    Visit(v, "moveWith", moveWith);
    Visit(v, "fillScreen", fillScreen);
    Visit(v, "overlay", overlay);
}

std::string UiAnchor::ValidationError() const {
    const auto unit = [](float f) { return f >= 0.0f && f <= 1.0f; };
    if (!unit(anchor.x) || !unit(anchor.y)) {
        return "anchor must lie in [0, 1] on both axes";
    }
    // Negating the whole test makes a NaN size fail too, as it does in unit.
    if (!(boxSize.x > 0.0f && boxSize.y > 0.0f)) {
        return "boxSize must be positive on both axes";
    }
    return {};
}

}  // namespace lr
