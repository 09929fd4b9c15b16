/*
 * Animates one icon purely through the local scale of its object. Pop-in and pop-out share one
 * curve and one tween handle, and both cancel the handle's tween first, so that two animations
 * don't write the scale at the same time. Start collapses the icon to scale zero, where it waits
 * for PopInEmoji.
 */
#include "ui/pop_up_emoji.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/simple_rotation.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"

namespace lr {

void PopUpEmoji::VisitFields(FieldVisitor& v) {
    Visit(v, "popInTime", popInTime, FieldRules{.min = 0.0});
    Visit(v, "popOutTime", popOutTime, FieldRules{.min = 0.0});
    Visit(v, "popInCurve", popInCurve);
    Visit(v, "rotator", rotator);
    Visit(v, "icon", icon);
}

void PopUpEmoji::Start() {
    HideEmoji();
}

void PopUpEmoji::ScaleTo(float s) {
    transform().SetLocalScale({s, s, s});
}

void PopUpEmoji::HideEmoji() {
    emojiTween.Cancel(context().tweens());
    ScaleTo(0.0f);
}

void PopUpEmoji::PopInEmoji() {
    emojiTween.Cancel(context().tweens());
    const auto popIn = [](PopUpEmoji& me, float t) { me.ScaleTo(me.popInCurve.Evaluate(t)); };
    setTweenId(RunPhase(*this, popInTime, popIn), emojiTween);
}

void PopUpEmoji::PopOutEmoji() {
    emojiTween.Cancel(context().tweens());
    // At t = 0.25 the curve is read at 0.75.
    const auto popOut = [](PopUpEmoji& me, float t) { me.ScaleTo(me.popInCurve.Evaluate(1.0f - t)); };
    setTweenId(RunPhase(*this, popOutTime, popOut), emojiTween);
}

}  // namespace lr
