#pragma once
// The game's short sound effects. The values are the authored names' order and never change.
#include "platform/core/fields.hpp"

namespace lr {

enum class SoundEffect {
    PickUp = 0,
    Throw = 1,
    TimeUp = 2,
    ItemGet = 3,
    CashOut = 4,
    Cheer_1 = 5,
    Cheer_2 = 6,
    Cheer_3 = 7,
    Cheer_4 = 8,
    GuyGet = 9,
    BubbleBreak = 10,
};
LR_ENUM_NAMES(SoundEffect, "PickUp", "Throw", "TimeUp", "ItemGet", "CashOut", "Cheer_1", "Cheer_2", "Cheer_3",
              "Cheer_4", "GuyGet", "BubbleBreak");

}  // namespace lr
