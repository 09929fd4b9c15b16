#include "platform/level/level_path_index.hpp"

namespace lr {

namespace {

// Depth first, each object before its children and the children in order: the order in which
// LevelPathIndex keeps the first object of a path. `at` is obj's path, a beginning of `path`; a
// subtree whose root's path does not begin `path` holds no object with it, since a path only
// grows below its object.
GameObject* FindFrom(GameObject& obj, std::string& at, std::string_view path) {
    if (at == path) {
        return &obj;
    }
    const size_t length = at.size();
    for (Transform* child : obj.transform().children()) {
        GameObject& c = child->gameObject();
        if (length > 0) {
            at += '/';
        }
        at += c.name;
        GameObject* found = path.starts_with(at) ? FindFrom(c, at, path) : nullptr;
        at.resize(length);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

GameObject* FindBelow(GameObject& anchor, std::string_view path) {
    std::string at;
    return FindFrom(anchor, at, path);
}

GameObject* FindInTrees(const std::vector<GameObject*>& roots, std::string_view path) {
    std::string at;
    for (GameObject* root : roots) {
        at = root->name;
        if (path.starts_with(at)) {
            if (GameObject* found = FindFrom(*root, at, path)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace lr
