#pragma once
// What the build's scenes must hold to be played, beyond loading: the launcher scene (position 0)
// hands over to the game, and the game scene (position 1) holds a match that can start and pay.
// `lootrun check` and every front end's boot hold the scenes to it, so a level that would play to
// empty standings is refused with one line instead.
#include <cstddef>
#include <string>

namespace lr {
class Context;
}

namespace lr::app {

// Whether the loaded scene is a game scene: it holds a LootrunManager.
bool IsGameScene(Context& context);

// The first fault of a loaded game scene as "JSON-PATH: fault", or "" when it can be played: a
// manager with the human leader, at least one pit anchor and no empty one, and start positions.
std::string GameSceneFault(Context& context);

// The first fault of a loaded launcher scene ("" when it holds a GameLauncher).
std::string LauncherSceneFault(Context& context);

// The contract of a loaded scene's place in the build list (0 the launcher, 1 the game, later
// ones only load): "" when it holds, else "JSON-PATH: fault". Set as a FileSceneSource's
// sceneContract, so CheckScenes holds every scene to it.
std::string ScenePositionFault(Context& context, size_t position);

}  // namespace lr::app
