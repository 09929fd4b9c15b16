#pragma once
// A carry object as the match's registry sees it. The manager lists the props nobody has begun to
// claim (the computer players' random pick) and keeps the extremes of the carrier counts and values
// of every prop ever registered (sound and effect sizes). The carry folder's CarryObject registers
// itself when it starts and leaves the list on its first carrier assignment.
#include <cstdint>

#include "platform/core/component.hpp"

namespace lr {

class LootrunManager;

class RegisteredProp : public Component {
public:
    virtual int32_t requiredCarriers() const = 0;
    virtual float cashValue() const = 0;

private:
    friend class LootrunManager;      // the registry keeps the flag in step with its list
    bool listedWithManager_ = false;  // in the manager's allObjects, so repeats skip the search
};

}  // namespace lr
