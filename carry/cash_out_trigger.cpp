#include "carry/cash_out_trigger.hpp"

#include "carry/carry_object.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace lr {

void CashOutTrigger::Entered(GameObject& obj) {
    CarryObject* prop = obj.GetComponent<CarryObject>();
    // A prop nobody ever lifted has no owner to credit, and one that is still carried (or not yet
    // launched) only passes through: it is cashed out when it comes down thrown.
    if (prop != nullptr && prop->owner && prop->thrown()) {
        prop->ShrinkAway();
    }
}

void CashOutTrigger::OnTriggerEnter(Collider& other) {
    Entered(other.gameObject());
}

}  // namespace lr
