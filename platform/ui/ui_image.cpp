#include "platform/ui/ui_image.hpp"

namespace lr {

void UiImage::SetFillAmount(float amount) {
    // NaN fails both comparisons of Clamp01 and would stay NaN: draw it as empty instead.
    fillAmount_ = amount == amount ? Clamp01(amount) : 0.0f;
}

void UiImage::VisitFields(FieldVisitor& v) {
    Visit(v, "color", color);
    Visit(v, "sprite", sprite);
    Visit(v, "size", size);
    Visit(v, "fillAmount", fillAmount_, InRange(0.0, 1.0));
}

}  // namespace lr
