#pragma once
// The game's own operations on the tween engine. Each returns the descriptor it received or
// created, so calls chain.
#include "platform/core/component.hpp"
#include "platform/tween/tween_engine.hpp"
#include "support/tween_id.hpp"

namespace lr {

class Context;

// Runs the callback once, delay seconds from now, unless the component's object is gone by then.
TweenDescr& After(const Component& component, float delay, TweenCallback<void()> callback);
// The same for a one-object-argument callback; the argument it receives is empty.
TweenDescr& After(const Component& component, float delay, TweenCallback<void(Object*)> callback);

// Cancels the tween the handle held (no completion callbacks), then stores this tween's id in it,
// so one component never runs two tweens of one kind.
TweenDescr& setTweenId(TweenDescr& tween, TweenID& handle);

// Sets the elapsed time to duration x ratio and runs one ordinary step at once.
TweenDescr& UpdateRatio(TweenDescr& tween, float ratio);

// The tween advances only by the stop-motion driver's coarse steps (made in that context on first use).
TweenDescr& UseStopMotion(Context& context, TweenDescr& tween);

}  // namespace lr
