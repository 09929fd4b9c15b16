#pragma once
// What the editor's 3D view can point at: the boxes the renderer draws. Clicking picks the nearest
// drawn box under the pointer; framing the selection fits the boxes of it and everything under it.
#include <optional>

#include "platform/core/math.hpp"

namespace lr {
class GameObject;
class Scene;
}  // namespace lr

namespace lr::editor {

struct Bounds {
    Vec3 min{};
    Vec3 max{};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    void Add(const Bounds& b);
};

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit length
};

// World bounds of the object's drawn shape (its Renderer's box), or nothing when it draws none or
// is inactive.
std::optional<Bounds> DrawnBounds(const GameObject& obj);
// World bounds of everything the object and its children draw, or nothing when they draw nothing.
std::optional<Bounds> DrawnTreeBounds(const GameObject& obj);
// The same, or for an object that draws nothing a box of a few metres at its position, so it can
// still be framed.
Bounds TreeBounds(const GameObject& obj);
// Bounds of everything the scene draws, or nothing for a scene that draws nothing.
std::optional<Bounds> SceneBounds(const Scene& scene);

// What a click on a drawn object selects: the template instance it belongs to (the nearest instance
// root up its parents, itself included), or the drawn object itself once that instance or anything
// inside it is selected, so a second click reaches the part.
GameObject* ClickTarget(GameObject& drawn, const GameObject* selected);

// The object whose drawn box the ray meets first (its turned box, not an axis-aligned one); among
// boxes met at the same distance, the smaller. Null when the ray meets none.
GameObject* PickByRay(const Scene& scene, const Ray& ray);

}  // namespace lr::editor
