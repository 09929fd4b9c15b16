#pragma once
// The volume inside a pit where thrown props land: a thrown prop that enters it is cashed out
// for the leader that lifted it (once, however often it bounces back in). A carried prop dragged
// through it is left alone.
#include "platform/core/component.hpp"

namespace lr {

class CashOutTrigger final : public Component {
    LR_COMPONENT(CashOutTrigger)
public:
    bool WantsSteps() const override { return false; }
    void OnTriggerEnter(Collider& other) override;
    // The same as the trigger hook, by scene object.
    void Entered(GameObject& obj);
};

}  // namespace lr
