#pragma once
// The level clock as the player reads it: whole minutes and whole seconds, each at least two
// digits ("01:30"). Seconds are rounded down, so the last second of a level reads 00:00.
#include <string>

namespace lr {

// Writes the clock text for that many seconds remaining into out (replacing its contents). A
// negative or non-finite remainder reads 00:00; a huge one is capped at the largest whole minutes.
void WriteTimeString(float secondsRemaining, std::string& out);
std::string FormatTimeString(float secondsRemaining);

}  // namespace lr
