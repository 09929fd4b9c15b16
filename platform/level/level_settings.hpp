#pragma once
// Scene-wide settings a level file authors besides its objects: the navigation bake settings
// (a scene without them bakes no navigation mesh). Render settings live in RenderSettings.
#include "platform/nav/nav_types.hpp"

namespace lr {

struct LevelSettings {
    bool hasNavigation = false;
    NavBakeSettings navigation;
};

}  // namespace lr
