/*
 * Holds the steps the generators share around filling a grid: clearing old children, counting
 * objects against the level's limit, and finding names and layers. FitsInTheLevel must run before
 * DestroyChildrenNow, since it counts the children still present as the ones to be replaced. Both
 * must be given the same object to keep.
 */
#include "city/placement.hpp"

#include <cctype>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/level/level_file.hpp"

namespace lr {

void DestroyChildrenNow(Transform& parent, const GameObject* keep) {
    // Destroying detaches: collect first.
    std::vector<GameObject*> doomed;
    for (Transform* child : parent.children()) {
        // Only direct children are compared with keep, so an object deeper down is not spared by
        // it.
        if (&child->gameObject() != keep) {
            doomed.push_back(&child->gameObject());
        }
    }
    Scene& scene = parent.gameObject().scene();
    for (GameObject* obj : doomed) {
        scene.DestroyImmediate(obj);
    }
}

// Counts the object itself as 1 and adds each child's tree, so the result is never 0.
size_t ObjectTreeSize(const GameObject& obj) {
    size_t n = 1;
    for (const Transform* child : obj.transform().children()) {
        n += ObjectTreeSize(child->gameObject());
    }
    return n;
}

bool FitsInTheLevel(const GameObject& generator, size_t objectsToMake, std::string& error,
                    const GameObject* keep) {
    Scene& scene = generator.scene();
    size_t replaced = 0;
    for (const Transform* child : generator.transform().children()) {
        if (&child->gameObject() != keep) {
            replaced += ObjectTreeSize(child->gameObject());
        }
    }
    size_t templates = 0;
    for (const auto& [name, prototype] : scene.templates()) {
        templates += prototype ? ObjectTreeSize(*prototype) : 0;
    }
    // A scene of 500 objects, 120 of them to be replaced, with templates of 30 in all, gives 410
    // as the part that stays.
    const size_t total = scene.ObjectCount() - replaced + templates;
    // Testing objectsToMake alone first keeps the sum from wrapping round when the count is huge.
    if (objectsToMake > kMaxLevelObjects || total + objectsToMake > kMaxLevelObjects) {
        error = "the generation would make " + std::to_string(objectsToMake) +
                " objects, and a level holds at most " + std::to_string(kMaxLevelObjects) +
                " (the rest of this one holds " + std::to_string(total) + ")";
        return false;
    }
    return true;
}

std::string PlacedName(const TemplateRef& tmpl, int32_t r, int32_t c) {
    // The reference's own name wins; the prototype's is used only when that is empty and a
    // prototype is set.
    std::string name = !tmpl.name.empty() || !tmpl.prototype ? tmpl.name : tmpl.prototype->name;
    for (char& ch : name) {
        // toupper is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char. A template named "cone" at row 2, column 0 becomes "CONE, r: 2, c: 0".
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return name + ", r: " + std::to_string(r) + ", c: " + std::to_string(c);
}

bool FindLayer(const LayerTable& layers, const std::string& name, int& layer, std::string& error) {
    // On failure layer is left negative, so callers must return before using it.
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
