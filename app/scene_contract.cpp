/*
 * Inspects a loaded scene and names the first thing that would keep it from being played, as one
 * line starting with a JSON path into the level file. ScenePositionFault picks the check by the
 * scene's place in the build list, and both checks look up their key component with FirstInScene.
 * GameSceneFault builds its path from the manager's place in the object tree. Its tests run in
 * order and stop at the first fault, so a scene with several faults shows them one at a time.
 */
#include "app/scene_contract.hpp"

#include <fmt/format.h>

#include "city/grid_placer.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/level/level_json.hpp"
#include "ui/game_launcher.hpp"

namespace lr::app {

namespace {

template <typename T>
T* FirstInScene(Context& context) {
    T* found = nullptr;
    // The visitor returns nothing and cannot stop the walk, so the null test is what keeps the
    // first match while the other objects pass by.
    context.scene().ForEachObject([&found](GameObject& obj) {
        if (found == nullptr) {
            found = obj.GetComponent<T>();
        }
    });
    return found;
}

// Where the object sits in its level file: "/objects/3/children/0". Children keep their file
// order in the transform (a template's own children first, then those the instance adds).
std::string ObjectJsonPath(Context& context, const GameObject& obj) {
    // The recursion climbs until it meets a root, which is indexed by its position in Roots(); on
    // the way back each level appends its own index among its siblings.
    const Transform* parent = obj.transform().parent();
    if (parent == nullptr) {
        const std::vector<GameObject*> roots = context.scene().Roots();
        for (size_t i = 0; i < roots.size(); ++i) {
            if (roots[i] == &obj) {
                return JsonPathIndex("/objects", i);
            }
        }
        // A root that is not in the list gets the bare prefix rather than an invented index.
        return "/objects";
    }
    const auto& siblings = parent->children();
    size_t index = 0;
    while (index < siblings.size() && siblings[index] != &obj.transform()) {
        ++index;
    }
    return JsonPathIndex(JsonPathKey(ObjectJsonPath(context, parent->gameObject()), "children"), index);
}

}  // namespace

bool IsGameScene(Context& context) {
    return FirstInScene<LootrunManager>(context) != nullptr;
}

std::string GameSceneFault(Context& context) {
    const LootrunManager* manager = FirstInScene<LootrunManager>(context);
    if (manager == nullptr) {
        return "/objects: the game scene holds no LootrunManager, so no match can start";
    }
    const std::string at = JsonPathKey(
        JsonPathKey(ObjectJsonPath(context, manager->gameObject()), "components"), "LootrunManager");
    // The empty() test must come first, since leaders[0] may not be read from an empty list.
    if (manager->leaders.empty() || !manager->leaders[0]) {
        return fmt::format("{}: the match has no human leader (leaders[0] must be the player's CrowdLeader)",
                           JsonPathKey(at, "leaders"));
    }
    if (manager->pitAnchors.empty()) {
        return fmt::format(
            "{}: the match has no pit anchor, so no prop could be delivered and nobody could "
            "earn anything",
            JsonPathKey(at, "pitAnchors"));
    }
    // One empty anchor fails the scene even when the others are set. The index goes into the path,
    // so a gap in second place ends in pitAnchors/1.
    for (size_t i = 0; i < manager->pitAnchors.size(); ++i) {
        if (!manager->pitAnchors[i]) {
            return fmt::format("{}: the pit anchor is empty (a pit's anchor object is needed)",
                               JsonPathIndex(JsonPathKey(at, "pitAnchors"), i));
        }
    }
    const GridPlacer* starts = manager->startPositions.Get();
    if (starts == nullptr) {
        return fmt::format("{}: the match has no start positions (a GridPlacer whose grid holds the markers)",
                           JsonPathKey(at, "startPositions"));
    }
    // One set marker is enough. Empty references are passed over, so a grid made only of empty
    // slots counts as holding no markers.
    for (const Ref<GameObject>& marker : starts->gridObjects) {
        if (marker) {
            return {};
        }
    }
    return fmt::format("{}: the start-position grid \"{}\" holds no markers (run its UpdateGrid)",
                       JsonPathKey(at, "startPositions"), starts->gameObject().name);
}

std::string LauncherSceneFault(Context& context) {
    if (FirstInScene<GameLauncher>(context) == nullptr) {
        return "/objects: the launcher scene holds no GameLauncher, so the game scene would never load";
    }
    return {};
}

std::string ScenePositionFault(Context& context, size_t position) {
    if (position == GameLauncher::kLauncherScene) {
        return LauncherSceneFault(context);
    }
    if (position == GameLauncher::kGameScene) {
        return GameSceneFault(context);
    }
    return {};
}

}  // namespace lr::app
