#pragma once
// One colour set a player wears: the leader's body, its crowd, and the scoreboard colours. The
// set's name also names the player's physics layers.
#include <string>

#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

struct PlayerColor {
    std::string colorName;
    Color playerColor{};         // the leader's own body
    Color availableUnitColor{};  // the crowd members; placement and name on scoreboards
    Color occupiedUnitColor{};   // the cash figure on scoreboards

    // "Player_<name>": the layer the leader's body is put on.
    std::string playerLayer() const { return "Player_" + colorName; }
    // "Crowd_<name>".
    std::string crowdLayer() const { return "Crowd_" + colorName; }

    void VisitFields(FieldVisitor& v) {
        Visit(v, "colorName", colorName);
        Visit(v, "playerColor", playerColor);
        Visit(v, "availableUnitColor", availableUnitColor);
        Visit(v, "occupiedUnitColor", occupiedUnitColor);
    }

    friend bool operator==(const PlayerColor&, const PlayerColor&) = default;
};

}  // namespace lr
