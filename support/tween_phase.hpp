#pragma once
// Tween steps that reach a component only while it lives. Value tweens belong to no object and
// outlive a scene reload, so every step asks the component's Ref first and does nothing once the
// component is gone. A step is a member function or any callable taking the component (and, for an
// update, the tween's value); NoStep leaves that end of the tween without one.
//
//     setTweenId(RunPhase(*this, pulseTime, &InGameUI::CashUpdate, &InGameUI::CashComplete), cashTween);
#include <functional>
#include <type_traits>

#include "platform/core/context.hpp"
#include "platform/core/object.hpp"
#include "platform/tween/tween_engine.hpp"
#include "support/tween_extensions.hpp"

namespace lr {

struct NoStep {};

// Gives tween its update and completion steps on owner; returns tween.
template <typename T, typename Update, typename Complete = NoStep>
TweenDescr& WhileAlive(T& owner, TweenDescr& tween, Update update, Complete complete = {}) {
    const Ref<T> self(&owner);
    if constexpr (!std::is_same_v<Update, NoStep>) {
        tween.setOnUpdate([self, update](float t) {
            if (T* me = self.Get()) {
                std::invoke(update, *me, t);
            }
        });
    }
    if constexpr (!std::is_same_v<Complete, NoStep>) {
        tween.setOnComplete([self, complete] {
            if (T* me = self.Get()) {
                std::invoke(complete, *me);
            }
        });
    }
    return tween;
}

// One phase of an animation: a 0 -> 1 value tween over duration seconds in the owner's context.
template <typename T, typename Update, typename Complete = NoStep>
TweenDescr& RunPhase(T& owner, float duration, Update update, Complete complete = {}) {
    return WhileAlive(owner, owner.context().tweens().Value(0.0f, 1.0f, duration), update, complete);
}

// Runs step on owner once, delay seconds from now, if owner still lives by then.
template <typename T, typename Step>
TweenDescr& AfterWhileAlive(T& owner, float delay, Step step) {
    const Ref<T> self(&owner);
    return After(owner, delay, TweenCallback<void()>([self, step] {
                     if (T* me = self.Get()) {
                         std::invoke(step, *me);
                     }
                 }));
}

}  // namespace lr
