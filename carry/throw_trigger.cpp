/*
 * Keeps track of the props and leaders inside a pit's throw zone and acts on them once a frame.
 * The trigger hooks only edit the two lists; LateUpdate does the work, first having leaders hand
 * over their carried props, then asking each listed prop to throw itself. The lists hold
 * references that may go empty, so each entry is checked before use.
 */
#include "carry/throw_trigger.hpp"

#include <algorithm>

#include "carry/carry_object.hpp"
#include "crowd/crowd_leader.hpp"
#include "crowd/target_search.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace lr {

namespace {

template <typename T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) {
        list.emplace_back(item);
    }
}

template <typename T>
void RemoveIfListed(std::vector<Ref<T>>& list, T* item) {
    if (item == nullptr) {
        return;
    }
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

}  // namespace

void ThrowTrigger::VisitFields(FieldVisitor& v) {
    Visit(v, "centerPos", centerPos);
}

void ThrowTrigger::Start() {
    objectsInRange.reserve(TargetSearch::Of(context()).propCount());
    if (const LootrunManager* manager = LootrunManager::instance(context())) {
        playersInRange.reserve(manager->playerDataList.size());
    }
}

void ThrowTrigger::Entered(GameObject& obj) {
    // GetComponent gives null for an object without that component, and AddOnce ignores null, so
    // unrelated objects leave both lists unchanged.
    AddOnce(objectsInRange, obj.GetComponent<CarryObject>());
    AddOnce(playersInRange, obj.GetComponent<CrowdLeader>());
}

void ThrowTrigger::Left(GameObject& obj) {
    RemoveIfListed(objectsInRange, obj.GetComponent<CarryObject>());
    RemoveIfListed(playersInRange, obj.GetComponent<CrowdLeader>());
}

void ThrowTrigger::OnTriggerEnter(Collider& other) {
    Entered(other.gameObject());
}

void ThrowTrigger::OnTriggerExit(Collider& other) {
    Left(other.gameObject());
}

Vec3 ThrowTrigger::TargetPoint() const {
    const Transform* centre = centerPos.Get();
    // Without a centre assigned, the zone's own position serves as the target.
    return centre != nullptr ? centre->position() : transform().position();
}

void ThrowTrigger::LateUpdate() {
    // Leaders first, so a prop already inside the zone when its leader hands over is thrown at once.
    for (size_t i = 0; i < playersInRange.size(); ++i) {
        CrowdLeader* leader = playersInRange[i].Get();
        if (leader != nullptr && !leader->carriedObjects.empty()) {
            leader->ThrowObjects(TargetPoint());
        }
    }
    for (size_t i = 0; i < objectsInRange.size(); ++i) {
        if (CarryObject* obj = objectsInRange[i].Get()) {
            // Safe to repeat every frame: Throw returns at once unless the prop is travelling to a
            // pit, so carried or already thrown props are unaffected.
            obj->Throw();
        }
    }
}

}  // namespace lr
