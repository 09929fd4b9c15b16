#pragma once
// Object paths of a tree: names joined by "/", the first object of a path winning, exactly as the
// loader resolves references. The writer uses the same index to make sure each path it writes
// leads back to its target.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.hpp"

namespace lr {

class LevelPathIndex {
public:
    // Adds obj under `path` and its subtree below it ("" for an anchor itself).
    void AddTree(GameObject& obj, const std::string& path) {
        std::string buffer = path;
        AddTreeAt(obj, buffer);
    }
    GameObject* Find(const std::string& path) const {
        const auto it = map_.find(path);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    // `path` is one buffer for the whole walk: each child's path is appended and taken off again.
    void AddTreeAt(GameObject& obj, std::string& path) {
        map_.try_emplace(path, &obj);
        const size_t length = path.size();
        for (Transform* child : obj.transform().children()) {
            GameObject& c = child->gameObject();
            if (length > 0) {
                path += '/';
            }
            path += c.name;
            AddTreeAt(c, path);
            path.resize(length);
        }
    }

    std::unordered_map<std::string, GameObject*> map_;
};

// What LevelPathIndex::Find answers for an index of `roots`, each tree added under its root's
// name, without building the index: only the objects whose path begins the one looked for are
// visited, so a few look-ups in a large scene cost far less than indexing every path in it.
GameObject* FindInTrees(const std::vector<GameObject*>& roots, std::string_view path);
// The same for an index of anchor's tree added under "" (as AnchorPathIndexes has it).
GameObject* FindBelow(GameObject& anchor, std::string_view path);

// Lazily built indexes below anchors (template and instance roots).
class AnchorPathIndexes {
public:
    GameObject* Find(GameObject& anchor, const std::string& path) {
        auto it = indexes_.find(&anchor);
        if (it == indexes_.end()) {
            it = indexes_.emplace(&anchor, LevelPathIndex{}).first;
            it->second.AddTree(anchor, "");
        }
        return it->second.Find(path);
    }

private:
    std::unordered_map<const GameObject*, LevelPathIndex> indexes_;
};

}  // namespace lr
