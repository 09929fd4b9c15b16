#include "carry/cash_out_trigger.hpp"

#include "carry/carry_object.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace lr {

void CashOutTrigger::Entered(GameObject& obj) {
    CarryObject* prop = obj.GetComponent<CarryObject>();
    // A prop nobody ever lifted has no owner to credit.
    if (prop != nullptr && prop->owner) {
        prop->ShrinkAway();
    }
}

void CashOutTrigger::OnTriggerEnter(Collider& other) {
    Entered(other.gameObject());
}

}  // namespace lr
