#pragma once
// A player's leader as the match sees it. The roster hands each leader its id and colour set when
// the level is built, the economy's averages read its crowd and its speed, and the HUD and the
// overlay read its colours. The match names leaders only through this; what the scene holds is
// the crowd's CrowdLeader (or a computer player's AILeader).
#include <cstdint>

#include "match/player_color.hpp"
#include "platform/core/component.hpp"

namespace lr {

class RosterLeader : public Component {
public:
    // What a reference to a leader must find on its object, as level files and their errors name it.
    static constexpr const char* kTypeName = "CrowdLeader";

    // Identity, colours and starting crowd, from the match as it builds the roster.
    virtual void InitPlayer(int32_t id, const PlayerColor& colors) = 0;
    // Members following the leader freely (not carrying).
    virtual int crowdCount() const = 0;
    // How fast the leader walks.
    virtual float speed() const = 0;
    // The colour set the roster handed it.
    virtual const PlayerColor& colors() const = 0;
};

}  // namespace lr
