#pragma once
// The floating price label of a purchase dome. It lives under the main canvas, follows the
// dome's overhead anchor on screen, pops in when the dome arms and pops out when it is bought.
#include "platform/core/component.hpp"
#include "platform/core/curve.hpp"
#include "support/tween_id.hpp"

namespace lr {

class PurchaseZone;
class UiText;

class DomeUI final : public Component {
    LR_COMPONENT(DomeUI)
public:
    void VisitFields(FieldVisitor& v) override;
    // Marks the label as one that shows a point of the city, for the renderer.
    void Awake() override;
    // Keeps the label over its dome once it belongs to one.
    void Update() override;

    // Binds the label to zone, shows the zone's price ("$120") and plays the appear animation.
    void UpdateDomeUI(PurchaseZone* zone);
    // Plays the appear animation backwards at half speed.
    void PopOut();
    // Puts the label where the main camera shows the zone's overhead anchor.
    void FollowAnchor();

    Ref<UiText> cashAmount;
    Ref<PurchaseZone> myZone;
    Curve popInCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

private:
    void SetPopScale(float s);
    TweenID popTween_;  // the running pop-in or pop-out: a new one replaces it
};

}  // namespace lr
