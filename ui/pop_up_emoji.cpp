#include "ui/pop_up_emoji.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/simple_rotation.hpp"
#include "support/tween_extensions.hpp"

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
    // Callbacks check that the emoji still lives: value tweens outlive a scene reload.
    auto& tween = context().tweens().Value(0.0f, 1.0f, popInTime);
    tween.setOnUpdate([self = Ref<PopUpEmoji>(this)](float t) {
        if (auto* me = self.Get()) {
            me->ScaleTo(me->popInCurve.Evaluate(t));
        }
    });
    setTweenId(tween, emojiTween);
}

void PopUpEmoji::PopOutEmoji() {
    emojiTween.Cancel(context().tweens());
    auto& tween = context().tweens().Value(0.0f, 1.0f, popOutTime);
    tween.setOnUpdate([self = Ref<PopUpEmoji>(this)](float t) {
        if (auto* me = self.Get()) {
            me->ScaleTo(me->popInCurve.Evaluate(1.0f - t));
        }
    });
    setTweenId(tween, emojiTween);
}

}  // namespace lr
