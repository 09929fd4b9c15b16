#include "support/cash_text.hpp"

#include <array>
#include <charconv>

namespace lr {

namespace {
// Fixed notation of the largest float (39 digits), a sign and the "$".
constexpr size_t kCashTextMax = 48;
}  // namespace

size_t WriteCashText(float amount, std::span<char> out) {
    if (out.empty()) {
        return 0;
    }
    out[0] = '$';
    if (amount == 0.0f) {
        amount = 0.0f;  // a negative zero reads "$0", not "$-0"
    }
    // Fixed format with no precision is the shortest round-trip text that never uses an exponent.
    const auto result =
        std::to_chars(out.data() + 1, out.data() + out.size(), amount, std::chars_format::fixed);
    if (result.ec != std::errc{}) {
        return 0;
    }
    return static_cast<size_t>(result.ptr - out.data());
}

std::string PlainNumber(float value) {
    std::array<char, kCashTextMax> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ec == std::errc{} ? result.ptr : buffer.data());
}

std::string CashText(float amount) {
    std::array<char, kCashTextMax> buffer{};
    const size_t n = WriteCashText(amount, buffer);
    return std::string(buffer.data(), n);
}

}  // namespace lr
