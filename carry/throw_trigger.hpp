#pragma once
// The throw zone at a pit's edge. Any leader inside it with carried props hands them over to the
// pit every frame it stays inside; any prop inside that is travelling to a pit is thrown. Props
// merely carried through the zone by a leader outside it are left alone.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class CarryObject;
class CrowdLeader;
class Transform;

class ThrowTrigger final : public Component {
    LR_COMPONENT(ThrowTrigger)
public:
    void VisitFields(FieldVisitor& v) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // Hands over, then throws.
    // Room for every prop and leader of the level in range at once.
    void Start() override;
    void LateUpdate() override;

    // The same as the trigger hooks, by scene object.
    void Entered(GameObject& obj);
    void Left(GameObject& obj);
    // The point props travel to and are thrown at.
    Vec3 TargetPoint() const;

    Ref<Transform> centerPos;                      // the pit's centre
    std::vector<Ref<CarryObject>> objectsInRange;  // in order of entry, each once
    std::vector<Ref<CrowdLeader>> playersInRange;  // in order of entry, each once
};

}  // namespace lr
