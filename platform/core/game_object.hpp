#pragma once
// A scene object: name, active flag, physics layer, static flag, transform and components.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/component_type_number.hpp"
#include "platform/core/transform.hpp"

namespace lr {

class Scene;

class GameObject final : public Object {
    // First, so the flags that every step and physics sync ask sit in one cache line with the
    // transform pointer and the layer.
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool prototype_ = false;
    bool destroyPending_ = false;
    bool persistent_ = false;

public:
    // `components`: how many components (the transform included) the object will hold, when known.
    GameObject(Scene* scene, std::string name, size_t components = 1);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    bool isStatic = false;
    // The template this object tree was instantiated from ("" for none); level files save such a
    // tree as the template's name plus what differs from it.
    std::string templateName;

    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Counts layer changes of any object, so physics can tell that no object changed layer since
    // it last sorted them.
    static uint64_t LayerChanges() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    Context& context() const;
    // Prototypes are the object trees of templates: never stepped, never in the scene's lists.
    bool isPrototype() const { return prototype_; }

    // Adds a component; its creation step runs at once unless the object is a prototype or is
    // still being built by a loader.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        EnsureRegistered<T>();
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        owned->stepMask_ = Component::StepsOf<T>();
        owned->typeNumber_ = ComponentTypeNumberOf<T>();
        T* raw = owned.get();
        AddComponent(std::move(owned));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        for (size_t i = 0; i < components_.size(); ++i) {
            if (!MayBe<T>(i)) {
                continue;
            }
            Component* c = components_[i].get();
            if (c->IsAlive()) {
                if (auto* typed = As<T>(c)) {
                    return typed;
                }
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        CollectOwn(out);
        return out;
    }
    // Calls f with each live component of type T, in the order GetComponents lists them, without
    // building the list (for steps that run every frame).
    template <typename T, typename F>
    void ForEachComponent(F&& f) const {
        for (size_t i = 0; i < components_.size(); ++i) {
            if (!MayBe<T>(i)) {
                continue;
            }
            if (auto* typed = As<T>(components_[i].get()); typed != nullptr && components_[i]->IsAlive()) {
                f(typed);
            }
        }
    }
    // How many live components of type T the object has, without listing them.
    template <typename T>
    size_t CountComponents() const {
        size_t count = 0;
        ForEachComponent<T>([&count](T*) { ++count; });
        return count;
    }
    // This object first, then its children depth first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (Transform* child : transform_->children()) {
            if (T* found = child->gameObject().template GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    using ComponentList =
        std::vector<std::unique_ptr<Component>, ObjectBlockAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }
    // Path from the scene root: names joined by "/".
    std::string Path() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        CollectOwn(out);
        for (Transform* child : transform_->children()) {
            child->gameObject().CollectInChildren(out, includeInactive);
        }
    }
    template <typename T>
    void CollectOwn(std::vector<T*>& out) const {
        ForEachComponent<T>([&out](T* typed) { out.push_back(typed); });
    }
    // By type number: 0 not asked yet, 1 not a T, 2 a T.
    template <typename T>
    static std::vector<uint8_t>& KnownTypes() {
        static std::vector<uint8_t> known;
        return known;
    }
    // False when the i-th component is known not to be a T, from its type number alone: a lookup
    // then never touches components of other types.
    template <typename T>
    bool MayBe(size_t i) const {
        if (i >= kTypesKept) {
            return true;
        }
        const uint32_t number = componentTypes_[i];
        const std::vector<uint8_t>& known = KnownTypes<T>();
        return number == 0 || number >= known.size() || known[number] != 1;
    }
    // dynamic_cast<T*>, answered from a table per T once the component's dynamic type has been
    // seen: a failing dynamic_cast walks the class tree comparing type names, and lookups over a
    // scene fail on almost every component they visit.
    template <typename T>
    static T* As(Component* c) {
        const uint32_t number = c->typeNumber_;
        if (number == 0) {
            return dynamic_cast<T*>(c);
        }
        std::vector<uint8_t>& known = KnownTypes<T>();
        if (number >= known.size()) {
            // Room for every type numbered so far: once a level is loaded, lookups in play find
            // their table long enough.
            known.resize(std::max<size_t>(number, ComponentTypeCount()) + 1, 0);
        }
        uint8_t& k = known[number];
        if (k == 0) {
            k = dynamic_cast<T*>(c) != nullptr ? 2 : 1;
        }
        if (k == 1) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);  // known to be a T
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    void RefreshActiveInHierarchy();
    void ExpireAll();
    // Releases the destroyed components (the scene does, at the end of the frame).
    void DropDeadComponents();

    ComponentList components_;
    // The type numbers of the first components, in the same order (held in the object, so keeping
    // them allocates nothing; objects seldom have more components than this).
    static constexpr size_t kTypesKept = 8;
    std::array<uint32_t, kTypesKept> componentTypes_{};
    std::vector<std::unique_ptr<GameObject>> ownedChildren_;  // prototypes only
    static inline uint64_t layerChanges_ = 0;
};

// Asked for every component of every frame pass and every physics sync: inline, reading only the
// component and the first line of its object.
inline bool Component::IsActiveAndEnabled() const {
    return enabled && IsAlive() && !destroyPending_ && owner_ != nullptr && owner_->activeInHierarchy_ &&
           !owner_->destroyPending_ && !owner_->prototype_;
}

inline Transform& Component::transform() const {
    return *owner_->transform_;
}

template <typename T>
RefSlot MakeRefSlot(Ref<T>& ref) {
    RefSlot slot;
    slot.ref = &ref;
    slot.typeName = [] {
        if constexpr (std::is_same_v<T, GameObject>) {
            return "GameObject";
        } else {
            return T::kTypeName;
        }
    }();
    slot.getTarget = [](void* r) -> Object* { return static_cast<Ref<T>*>(r)->Get(); };
    slot.getObject = [](void* r) -> GameObject* {
        T* target = static_cast<Ref<T>*>(r)->Get();
        if constexpr (std::is_same_v<T, GameObject>) {
            return target;
        } else {
            return target != nullptr ? &target->gameObject() : nullptr;
        }
    };
    slot.assign = [](void* r, GameObject* obj) -> bool {
        auto* typed = static_cast<Ref<T>*>(r);
        if (obj == nullptr) {
            typed->Reset();
            return true;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            *typed = obj;
            return true;
        } else {
            T* found = obj->GetComponent<T>();
            *typed = found;
            return found != nullptr;
        }
    };
    return slot;
}

}  // namespace lr
