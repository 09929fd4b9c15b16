#pragma once
// Where an object sits in the level: its root's place among the scene's roots, then the child
// index at each level below. Every change of the level reloads it from its saved text, which keeps
// the order of objects, so an address names the same object before and after, where a pointer
// would dangle and a path of names could be ambiguous (siblings may share a name).
#include <cstdint>
#include <vector>

namespace lr {
class GameObject;
class Scene;
}  // namespace lr

namespace lr::editor {

struct ObjectAddress {
    std::vector<uint32_t> steps;  // empty: no object

    bool empty() const { return steps.empty(); }
    friend bool operator==(const ObjectAddress&, const ObjectAddress&) = default;

    static ObjectAddress Of(const GameObject& obj);
    // The object, or null when the level has none there.
    GameObject* Resolve(const Scene& scene) const;
    // The parent's address (empty for a root).
    ObjectAddress Parent() const;
};

}  // namespace lr::editor
