#pragma once
// A behaviour attached to a scene object. The engine calls creation, start (once, before the first
// step), the per-frame step, the late step and trigger enter/exit; inactive objects and disabled
// components get no steps.
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/core/fields.hpp"
#include "platform/core/object.hpp"
#include "platform/core/watched.hpp"

namespace lr {

class Collider;
class Context;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled(this, other.enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // The registered type name, as level files spell it.
    virtual const char* TypeName() const = 0;
    // Authored fields, declared once (see fields.hpp).
    virtual void VisitFields(FieldVisitor& /*v*/) {}
    // A fault of the authored values that field rules cannot express and that would break the
    // component at run time (a list shorter than what it must index), or an empty string. Meant for
    // the level loader and checker to ask of every component once its fields are read; a level
    // whose components report one is not playable.
    virtual std::string ValidationError() const { return {}; }

    virtual void Awake() {}       // creation: the object was created or its scene loaded
    virtual void Start() {}       // once, before the component's first step
    virtual void Update() {}      // per-frame step
    virtual void LateUpdate() {}  // after every component's per-frame step
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDestroy() {}
    // Components whose steps do nothing can say so, so the frame loop never visits them. (A class
    // that overrides neither Update nor LateUpdate is left out of those lists on its own.)
    virtual bool WantsSteps() const { return true; }
    // Creation steps of a loaded scene run in ascending priority, then in creation order.
    virtual int CreationPriority() const { return 0; }

    GameObject& gameObject() const { return *owner_; }
    inline Transform& transform() const;  // defined in game_object.hpp
    Context& context() const;

    // Enabled components of active objects receive steps.
    Watched<bool> enabled{this, true};
    // A Watched field of this component (enabled among them) changed.
    virtual void OnFieldChanged() {}
    inline bool IsActiveAndEnabled() const;  // defined in game_object.hpp
    bool HasStarted() const { return started_; }

    // Which of Update and LateUpdate a component class overrides, worked out at compile time.
    static constexpr uint8_t kStepsUpdate = 1;
    static constexpr uint8_t kStepsLate = 2;
    template <typename T>
    static constexpr uint8_t StepsOf() {
        uint8_t mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
            mask |= kStepsUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
            mask |= kStepsLate;
        }
        return mask;
    }
    uint8_t stepMask() const { return stepMask_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentRegistry;
    uint8_t stepMask_ = kStepsUpdate | kStepsLate;  // unknown classes are stepped both ways
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    // Its start waits for its object to become active in the hierarchy: the start pass has set it
    // aside, and the object's activation hands it back.
    bool startWaits_ = false;
    uint32_t typeNumber_ = 0;  // ComponentTypeNumber of the dynamic type, set when added to an object
    uint64_t startOrder_ = 0;  // place in the scene's start order (creation order)
};

template <typename T>
Watched<T>& Watched<T>::operator=(const T& value) {
    if (!(value == value_)) {
        value_ = value;
        owner_->OnFieldChanged();
    }
    return *this;
}

// Declares the type name a component is registered and saved under.
#define LR_COMPONENT(T)                          \
public:                                          \
    static constexpr const char* kTypeName = #T; \
    const char* TypeName() const override {      \
        return kTypeName;                        \
    }

}  // namespace lr
