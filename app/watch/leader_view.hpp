#pragma once
// What a viewer shows about each leader to explain what it does: where it stands, what it is heading
// for and the way it takes on the navigation mesh, the prop it sends carriers to, and how big its
// crowd and its carried chain are. Read from the game without changing it.
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace lr {
class Context;
}

namespace lr::app {

class HumanDriver;

struct LeaderView {
    int player = 0;
    std::string name;
    Color color{};
    bool human = false;
    Vec3 position{};
    // The place it is heading for: a computer leader's chosen destination, or the human's goal
    // when a bot drives it. targetName names the object of interest ("" for a wander point).
    bool hasTarget = false;
    Vec3 target{};
    std::string targetName;
    // Corner points of the way there, the leader's position first.
    std::vector<Vec3> path;
    // The prop the leader sends carriers to, when it has one.
    bool hasCarryTarget = false;
    Vec3 carryTarget{};
    int crowd = 0;         // members owned: free, carrying or about to join
    int freeCrowd = 0;     // in the ring formation
    int carriedProps = 0;  // props in its chain
    float cash = 0.0f;
};

// One view per leader of the roster, in player order; `views` is reused, so a viewer refreshing it
// every frame allocates only when a path grows. The driver, if given, tells the human's plan.
void ReadLeaderViews(Context& context, const HumanDriver* driver, std::vector<LeaderView>& views);

}  // namespace lr::app
