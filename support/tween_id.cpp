/*
 * Looks up a handle's tween by id in the given engine and can move it to a ratio.
 */
#include "support/tween_id.hpp"

#include "support/tween_extensions.hpp"

namespace lr {

TweenDescr* TweenID::tween(TweenEngine& engine) const {
    const int32_t id = unwrapValue();
    if (id == NULL_TWEEN_ID) {
        return nullptr;
    }
    return engine.Descr(id);
}

TweenDescr* TweenID::UpdateRatio(TweenEngine& engine, float ratioPassed) const {
    TweenDescr* d = tween(engine);
    if (d == nullptr) {
        return nullptr;
    }
    // The lr:: is needed, because the member of the same name hides the free function.
    return &lr::UpdateRatio(*d, ratioPassed);
}

}  // namespace lr
