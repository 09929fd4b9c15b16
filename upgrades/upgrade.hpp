#pragma once
// What a purchase dome sells: it picks the dome's price rule, its marker and its ring colour.
// Both kinds hand their waiting figures to the buyer.
#include "platform/core/fields.hpp"

namespace lr {

enum class Upgrade : int { Guys = 0, Speed = 1 };

LR_ENUM_NAMES(Upgrade, "Guys", "Speed");

inline constexpr int kUpgradeKindCount = 2;

}  // namespace lr
