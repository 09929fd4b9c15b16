#include "city/placement.hpp"

#include <cctype>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

void DestroyChildrenNow(Transform& parent, const GameObject* keep) {
    // Destroying detaches: collect first.
    std::vector<GameObject*> doomed;
    for (Transform* child : parent.children()) {
        if (&child->gameObject() != keep) {
            doomed.push_back(&child->gameObject());
        }
    }
    Scene& scene = parent.gameObject().scene();
    for (GameObject* obj : doomed) {
        scene.DestroyImmediate(obj);
    }
}

std::string PlacedName(const TemplateRef& tmpl, int32_t r, int32_t c) {
    std::string name = !tmpl.name.empty() || !tmpl.prototype ? tmpl.name : tmpl.prototype->name;
    for (char& ch : name) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return name + ", r: " + std::to_string(r) + ", c: " + std::to_string(c);
}

bool FindLayer(const LayerTable& layers, const std::string& name, int& layer, std::string& error) {
    layer = layers.IndexOf(name);
    if (layer < 0) {
        error = "no physics layer named '" + name + "'";
        return false;
    }
    return true;
}

void SetLayerWithChildren(GameObject& obj, int layer) {
    obj.SetLayer(layer);
    for (Transform* child : obj.transform().children()) {
        child->gameObject().SetLayer(layer);
    }
}

}  // namespace lr
