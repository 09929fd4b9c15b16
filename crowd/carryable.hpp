#pragma once
// A prop as a leader sees it: something its crowd can be sent to carry, that it drags behind it in
// a chain once lifted, and that it hands over to a pit. The leader's carrier dispatch and its chain
// name props only through this; the carry folder's CarryObject is the one implementation.
#include <cstdint>

#include "match/registered_prop.hpp"
#include "platform/core/math.hpp"

namespace lr {

class CrowdEntity;

class Carryable : public RegisteredProp {
public:
    // On the ground and not lifting yet, so carriers may still be sent to it.
    virtual bool waitingForCarriers() const = 0;
    // Lifted, or further on its way: it never waits for carriers again.
    virtual bool liftedForGood() const = 0;
    // Carriers still to send: all of them for an untouched prop, 0 once every point is taken.
    virtual int32_t missingCarriers() const = 0;
    virtual bool fullyAssigned() const = 0;
    // Takes the member as its next carrier; the leader drops it from its free crowd.
    virtual void AssignToObject(CrowdEntity* entity) = 0;

    // Half the gap the prop keeps to its neighbour in the chain.
    virtual float chainRadius() const = 0;
    // Its carriers run or stand.
    virtual void ToggleMove(bool on) = 0;
    // Moves the prop, through its body when it has one so physics sees the sweep.
    virtual void DragTo(const Vec3& position) = 0;

    // Hands the prop over to a pit: it travels to target at speed on its own.
    virtual void LocateHole(const Vec3& target, float speed) = 0;
};

}  // namespace lr
