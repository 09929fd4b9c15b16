#pragma once
// One player's record in the roster. A value: read it, change the copy, write it back by index.
#include <cstdint>
#include <string>

#include "match/player_color.hpp"

namespace lr {

struct PlayerData {
    int32_t id = 0;  // position in the roster; 0 is the human player
    PlayerColor colors;
    std::string name;
    float cashCount = 0.0f;  // banked cash

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace lr
