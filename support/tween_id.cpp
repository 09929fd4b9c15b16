#include "support/tween_id.hpp"

#include "platform/core/context.hpp"
#include "support/tween_extensions.hpp"

namespace lr {

bool TweenID::isTweening() const {
    return Context::Current().tweens().IsTweening(unwrapValue());
}

TweenDescr* TweenID::tween() const {
    const int32_t id = unwrapValue();
    if (id == NULL_TWEEN_ID) {
        return nullptr;
    }
    return Context::Current().tweens().Descr(id);
}

void TweenID::Cancel() const {
    Context::Current().tweens().Cancel(unwrapValue());
}

TweenDescr* TweenID::UpdateRatio(float ratioPassed) const {
    TweenDescr* d = tween();
    if (d == nullptr) {
        return nullptr;
    }
    return &lr::UpdateRatio(*d, ratioPassed);
}

void TweenID::SkipToEnd() const {
    Context::Current().tweens().SkipToEnd(unwrapValue());
}

}  // namespace lr
