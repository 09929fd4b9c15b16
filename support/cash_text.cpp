/*
 * Puts "$" in front of the number text from WriteFixedFloat; CashText runs WriteCashText on a
 * stack buffer and copies just the characters counted.
 */
#include "support/cash_text.hpp"

#include <array>

#include "platform/core/float_text.hpp"

namespace lr {

namespace {
// The longest plain float text and the "$".
constexpr size_t kCashTextMax = kMaxFixedFloatText + 1;
}  // namespace

size_t WriteCashText(float amount, std::span<char> out) {
    if (out.empty()) {
        return 0;
    }
    out[0] = '$';
    if (amount == 0.0f) {
        amount = 0.0f;  // a negative zero reads "$0", not "$-0"
    }
    const size_t digits = WriteFixedFloat(amount, out.subspan(1));
    // A number that does not fit makes the whole result 0, though "$" is already in out[0]; 120
    // takes 3 digits and returns 4.
    return digits == 0 ? 0 : digits + 1;
}

std::string PlainNumber(float value) {
    std::array<char, kMaxFixedFloatText> buffer{};
    return std::string(buffer.data(), WriteFixedFloat(value, buffer));
}

std::string CashText(float amount) {
    std::array<char, kCashTextMax> buffer{};
    const size_t n = WriteCashText(amount, buffer);
    return std::string(buffer.data(), n);
}

}  // namespace lr
