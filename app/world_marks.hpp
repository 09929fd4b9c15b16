#pragma once
// What a windowed front end marks in the city so a player can tell what things are, as plain
// records read from the running game (app/game_readout.hpp) and drawn by the front end: each
// prop's value and the carriers it needs (filling as they arrive), what each dome hands over, the
// human leader's own ring and tag, and a pointer towards the nearest pit while carrying (or back
// into the city from outside it). No game type appears here.
#include <vector>

#include "platform/core/math.hpp"

namespace lr::app {

struct PropMark {
    Vec3 top;  // just above the prop
    float value = 0.0f;
    int needed = 1;   // carriers it takes
    int arrived = 0;  // carriers already at their places
};

enum class DomeGood { Crowd, Speed };

struct DomeMark {
    Vec3 top;  // on the dome's crown
    DomeGood good = DomeGood::Crowd;
    int members = 0;  // the figures it hands over
    Color color;
};

enum class PointerGoal { None, Pit, City };

struct WorldMarks {
    std::vector<PropMark> props;
    std::vector<DomeMark> domes;
    bool hasYou = false;
    Vec3 you;  // the human leader's feet
    float youRadius = 1.0f;
    Vec3 youHead;  // just above its head, for the tag
    Color youColor;
    PointerGoal pointer = PointerGoal::None;
    Vec3 pointerTarget;  // the nearest pit, or the city's centre

    void Clear() {
        props.clear();
        domes.clear();
        hasYou = false;
        pointer = PointerGoal::None;
    }
};

}  // namespace lr::app
