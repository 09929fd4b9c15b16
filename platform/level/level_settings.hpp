#pragma once
// Scene-wide sections of the loaded level that no engine service holds yet: kept as the file had
// them so a save writes them back unchanged.
#include "platform/level/level_json.hpp"

namespace lr {

struct LevelPassThrough {
    LevelJson navigation = LevelJson::object();
};

}  // namespace lr
