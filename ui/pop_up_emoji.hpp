#pragma once
// One emoji icon of a reward burst: pops in and out by scale while its rotator spins it.
#include "platform/core/component.hpp"
#include "platform/core/curve.hpp"
#include "platform/ui/ui_image.hpp"
#include "support/tween_id.hpp"

namespace lr {

class SimpleRotation;

class PopUpEmoji final : public Component {
    LR_COMPONENT(PopUpEmoji)
public:
    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    void PopInEmoji();
    void PopOutEmoji();
    void HideEmoji();

    float popInTime = 0.3f;
    float popOutTime = 0.3f;
    Curve popInCurve;  // scale over the pop-in; the pop-out plays it backwards
    Ref<SimpleRotation> rotator;
    Ref<UiImage> icon;
    TweenID emojiTween;

private:
    void ScaleTo(float s);
};

}  // namespace lr
