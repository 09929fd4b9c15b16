/*
 * Turns an object into a list of sibling indexes and back. Of climbs from the object to its root,
 * and Resolve descends the same indexes from the scene's roots, so the two agree only while roots
 * and children keep their order.
 */
#include "app/editor/object_address.hpp"

#include <algorithm>

#include "platform/core/scene.hpp"

namespace lr::editor {

ObjectAddress ObjectAddress::Of(const GameObject& obj) {
    ObjectAddress address;
    const GameObject* at = &obj;
    while (const Transform* parent = at->transform().parent()) {
        const auto& kids = parent->children();
        const auto it = std::find(kids.begin(), kids.end(), &at->transform());
        address.steps.push_back(static_cast<uint32_t>(it - kids.begin()));
        at = &parent->gameObject();
    }
    // Only at the top is the root's index known, so the steps were gathered deepest first and are
    // reversed below: 2, then 0, then root 3 becomes {3, 0, 2}.
    const std::vector<GameObject*> roots = at->scene().Roots();
    const auto root = std::find(roots.begin(), roots.end(), at);
    if (root == roots.end()) {
        return {};  // a template's object or one being destroyed
    }
    address.steps.push_back(static_cast<uint32_t>(root - roots.begin()));
    std::reverse(address.steps.begin(), address.steps.end());
    return address;
}

GameObject* ObjectAddress::Resolve(const Scene& scene) const {
    if (steps.empty()) {
        return nullptr;
    }
    const std::vector<GameObject*> roots = scene.Roots();
    if (steps[0] >= roots.size()) {
        return nullptr;
    }
    GameObject* at = roots[steps[0]];
    for (size_t i = 1; i < steps.size(); ++i) {
        const Transform& t = at->transform();
        if (steps[i] >= t.childCount()) {
            return nullptr;
        }
        at = &t.GetChild(steps[i])->gameObject();
    }
    return at;
}

// A root's single step is popped to leave the empty address, which Resolve answers with null.
ObjectAddress ObjectAddress::Parent() const {
    ObjectAddress parent = *this;
    if (!parent.steps.empty()) {
        parent.steps.pop_back();
    }
    return parent;
}

}  // namespace lr::editor
