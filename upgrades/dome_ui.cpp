/*
 * Shows a zone's price at a point that follows the zone on screen. UpdateDomeUI binds the zone,
 * which from then on supplies the price, the animation times and the anchor; Update repositions
 * the label from it. Scale and position are handled separately, so the label keeps following while
 * it pops in or out.
 */
#include "upgrades/dome_ui.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/cash_text.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr {

void DomeUI::VisitFields(FieldVisitor& v) {
    Visit(v, "cashAmount", cashAmount);
    Visit(v, "popInCurve", popInCurve);
}

void DomeUI::Awake() {
    RenderWorld::Of(context()).Tag(gameObject(), RenderTag::WorldLabel);
}

void DomeUI::SetPopScale(float s) {
    transform().SetLocalScale(Vec3{1.0f, 1.0f, 1.0f} * s);
}

void DomeUI::UpdateDomeUI(PurchaseZone* zone) {
    // Passing null unbinds the label: it stays where it was, and PopOut then does nothing.
    myZone = zone;
    if (zone == nullptr) {
        return;
    }
    if (UiText* label = cashAmount.Get()) {
        label->text = CashText(zone->MyPrice());
    }
    const auto popIn = [](DomeUI& ui, float t) { ui.SetPopScale(ui.popInCurve.Evaluate(t)); };
    // Appearing takes half the zone's fade time and PopOut all of it: a fadeTime of 1 gives 0.5
    // seconds in and 1 second out.
    setTweenId(RunPhase(*this, zone->fadeTime * 0.5f, popIn), popTween_);
}

void DomeUI::PopOut() {
    const PurchaseZone* zone = myZone.Get();
    if (zone == nullptr) {
        return;
    }
    const auto popOut = [](DomeUI& ui, float t) { ui.SetPopScale(ui.popInCurve.Evaluate(1.0f - t)); };
    setTweenId(RunPhase(*this, zone->fadeTime, popOut), popTween_);
}

void DomeUI::Update() {
    FollowAnchor();
}

void DomeUI::FollowAnchor() {
    const PurchaseZone* zone = myZone.Get();
    const Transform* anchor = zone != nullptr ? zone->overheadAnchor.Get() : nullptr;
    const Camera* camera = Camera::Main(context());
    // If the zone, its anchor or the main camera is missing, the label keeps its last position.
    if (anchor == nullptr || camera == nullptr) {
        return;
    }
    const Vec3 screen = camera->WorldToScreenPoint(anchor->position());
    // The label lives in canvas units when it sits under a canvas, in screen pixels otherwise.
    const Transform* parent = transform().parent();
    // Only the direct parent is searched for a canvas; one further up the hierarchy leads to the
    // pixel branch.
    const Canvas* canvas = parent != nullptr ? parent->gameObject().GetComponent<Canvas>() : nullptr;
    if (canvas != nullptr) {
        transform().SetLocalPosition(
            canvas->ScreenToCanvas(screen, {camera->screenWidth, camera->screenHeight}));
    } else {
        transform().SetPosition(screen);
    }
}

}  // namespace lr
