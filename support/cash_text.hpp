#pragma once
// Cash amounts as the player reads them: "$120", "$7.5", "$-150". One formatter for every label
// that shows money (dome prices, the HUD, reward messages, the result screen).
#include <cstddef>
#include <span>
#include <string>

namespace lr {

// The shortest plain decimal text that reads back as the same float: no exponent, no decimal
// point for whole amounts (120 -> "120", 7.5 -> "7.5", 0.1f -> "0.1").
std::string PlainNumber(float value);
// "$" followed by PlainNumber(amount).
std::string CashText(float amount);
// The same text written into a caller's buffer, for labels refreshed every frame; returns the
// number of characters written (no terminator), or 0 when the buffer is too small.
size_t WriteCashText(float amount, std::span<char> out);

}  // namespace lr
