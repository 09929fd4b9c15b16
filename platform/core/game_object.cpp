/*
 * Keeps a scene object's components, layer and active state consistent with its scene. The
 * component list and the table of type numbers that lookups read first change together, with the
 * transform in slot 0 from construction on. Components expire first and stay in the list until
 * DropDeadComponents releases them.
 */
#include "platform/core/game_object.hpp"

#include <typeinfo>

#include "platform/core/component_type_number.hpp"
#include "platform/core/scene.hpp"

namespace lr {

Context& Component::context() const {
    return owner_->context();
}

GameObject::GameObject(Scene* scene, std::string objectName, size_t components)
    : scene_(scene), name(std::move(objectName)) {
    components_.reserve(components);
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->typeNumber_ = ComponentTypeNumberOf<Transform>();
    transform_ = t.get();
    componentTypes_[0] = t->typeNumber_;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Context& GameObject::context() const {
    return scene_->context();
}

// Setting the current layer again leaves the shared change counter alone, so physics sees no
// change.
void GameObject::SetLayer(int newLayer) {
    if (newLayer != layer_) {
        layer_ = newLayer;
        ++layerChanges_;
        transform_->StateChanged();
    }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    if (raw->typeNumber_ == 0) {  // components made for their exact type come numbered
        raw->typeNumber_ = ComponentTypeNumber(typeid(*raw));
    }
    // Runs before the push, while size() is still the index of the new component.
    if (components_.size() < kTypesKept) {
        componentTypes_[components_.size()] = raw->typeNumber_;
    }
    components_.push_back(std::move(component));
    if (!prototype_) {
        scene_->OnComponentAdded(raw);
    }
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_->parent();
    const bool parentActive = p == nullptr || p->gameObject().activeInHierarchy_;
    const bool now = activeSelf_ && parentActive;
    // An unchanged result ends the walk: descendants depend on this object only through this flag.
    // Under an inactive parent, SetActive(true) stops here.
    if (now == activeInHierarchy_) {
        return;
    }
    // Stored before the recursion below, because each child reads its parent's flag.
    activeInHierarchy_ = now;
    transform_->StateChanged();
    if (now) {
        // Only an activation can let a start that waits on this object run.
        for (const auto& c : components_) {
            if (c->startWaits_) {
                c->startWaits_ = false;
                scene_->WakeStart(c.get());
            }
        }
    }
    for (Transform* child : transform_->children()) {
        child->gameObject().RefreshActiveInHierarchy();
    }
}

// Walks up from the object, prepending each name: "Gun" under "Arm" under "Robot" gives
// "Robot/Arm/Gun".
std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* p = transform_->parent(); p != nullptr; p = p->parent()) {
        path = p->gameObject().name + "/" + path;
    }
    return path;
}

void GameObject::DropDeadComponents() {
    const size_t before = components_.size();
    std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    if (components_.size() == before) {
        return;
    }
    // Erasing shifts later components down: with nine, losing index 2 moves the ninth into slot 7,
    // so its number must be filled in. Slots past the new size keep old numbers, which lookups
    // don't reach and AddComponent overwrites.
    for (size_t i = 0; i < components_.size() && i < kTypesKept; ++i) {
        componentTypes_[i] = components_[i]->typeNumber_;
    }
}

void GameObject::ExpireAll() {
    for (auto& c : components_) {
        c->Expire();
    }
    Expire();
}

}  // namespace lr
