/*
 * Adds chainable helpers over the tween engine: delayed callbacks tied to an object, handles that
 * replace their old tween, jumps by ratio, and stop-motion timing.
 */
#include "support/tween_extensions.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/tween_manual_time.hpp"

namespace lr {

TweenDescr& After(const Component& component, float delay, TweenCallback<void()> callback) {
    return component.context().tweens().DelayedCall(component.gameObject(), delay, std::move(callback));
}

TweenDescr& After(const Component& component, float delay, TweenCallback<void(Object*)> callback) {
    return component.context().tweens().DelayedCall(component.gameObject(), delay, std::move(callback));
}

TweenDescr& setTweenId(TweenDescr& tween, TweenID& handle) {
    const int32_t id = tween.uniqueId();
    // Storing the tween the handle already holds must not cancel that very tween.
    if (handle.unwrapValue() != id) {
        // Cancel before the id is overwritten, because afterwards this handle can no longer name
        // the old tween.
        tween.engine().Cancel(handle.unwrapValue());
    }
    handle.ID = id;
    return tween;
}

TweenDescr& UpdateRatio(TweenDescr& tween, float ratio) {
    tween.engine().UpdateRatio(tween, ratio);
    return tween;
}

TweenDescr& UseStopMotion(Context& context, TweenDescr& tween) {
    // The driver supplies the manual time step, so it has to exist before the tween depends on
    // that step alone.
    TweenManualTime::LazyInit(context);
    tween.useManualTime = true;
    tween.useNormalTime = false;
    return tween;
}

}  // namespace lr
