#include "platform/core/float_text.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace lr {

namespace {

// {fmt}'s shortest round-trip text: "-1.25e-05", "7.5", "1e+16".
struct ShortestText {
    std::array<char, 32> chars{};
    size_t size = 0;

    explicit ShortestText(float value) {
        const auto result = fmt::format_to_n(chars.data(), chars.size() - 1, "{}", value);
        size = result.size;
        chars[size] = '\0';
    }
    std::string_view View() const { return {chars.data(), size}; }
};

// Splits shortest text into its significant digits and the power of ten of the last one:
// "1.25e-05" -> digits "125", exponent -7; "1500" -> digits "15", exponent 2.
struct DecimalDigits {
    std::array<char, 16> digits{};
    size_t count = 0;
    int exponent = 0;
};

DecimalDigits SplitDigits(std::string_view text) {
    DecimalDigits d;
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        if (d.count == 0 && text[i] == '0') {
            fractionDigits += inFraction ? 1 : 0;  // leading zeros of "0.0025" carry no digit
            continue;
        }
        d.digits[d.count++] = text[i];
        fractionDigits += inFraction ? 1 : 0;
    }
    d.exponent = -fractionDigits;
    if (i < text.size()) {
        d.exponent += std::atoi(text.data() + i + 1);
    }
    // "59118000000" has five significant digits.
    while (d.count > 1 && d.digits[d.count - 1] == '0') {
        --d.count;
        ++d.exponent;
    }
    return d;
}

// Exact decimal digits of a whole float, most significant first, into out; returns the count.
// Floats past 2^64 are whole multiples of a power of two: double the mantissa's digits.
size_t WriteWholeDigits(float magnitude, std::span<char> out) {
    int binaryExponent = 0;
    const float mantissa = std::frexp(magnitude, &binaryExponent);
    uint64_t whole = static_cast<uint64_t>(std::ldexp(mantissa, 24));
    int doublings = binaryExponent - 24;
    if (doublings < 0) {
        whole >>= -doublings;  // whole numbers below 2^24 drop only zero bits
        doublings = 0;
    }
    // Little-endian decimal digits; the largest float has 39.
    std::array<uint8_t, 40> reversed{};
    size_t count = 0;
    do {
        reversed[count++] = static_cast<uint8_t>(whole % 10);
        whole /= 10;
    } while (whole != 0);
    for (int d = 0; d < doublings; ++d) {
        unsigned carry = 0;
        for (size_t k = 0; k < count; ++k) {
            const unsigned twice = reversed[k] * 2u + carry;
            reversed[k] = static_cast<uint8_t>(twice % 10);
            carry = twice / 10;
        }
        if (carry != 0) {
            reversed[count++] = static_cast<uint8_t>(carry);
        }
    }
    if (count > out.size()) {
        return 0;
    }
    for (size_t k = 0; k < count; ++k) {
        out[k] = static_cast<char>('0' + reversed[count - 1 - k]);
    }
    return count;
}

}  // namespace

size_t WriteFixedFloat(float value, std::span<char> out) {
    std::array<char, kMaxFixedFloatText> text{};
    size_t n = 0;
    if (std::signbit(value)) {
        text[n++] = '-';
    }
    const float magnitude = std::fabs(value);
    if (!std::isfinite(magnitude)) {
        for (const char c : std::string_view(std::isnan(magnitude) ? "nan" : "inf")) {
            text[n++] = c;
        }
    } else if (magnitude == std::trunc(magnitude)) {
        // A whole number is shown exactly: its every digit is as short as any other fixed text.
        n += WriteWholeDigits(magnitude, std::span<char>(text).subspan(n));
    } else {
        const DecimalDigits d = SplitDigits(ShortestText(magnitude).View());
        // A fraction: exponent < 0, so the point goes inside the digits or before them.
        const size_t fraction = static_cast<size_t>(-d.exponent);
        if (d.count > fraction) {
            const size_t whole = d.count - fraction;
            for (size_t k = 0; k < whole; ++k) {
                text[n++] = d.digits[k];
            }
            text[n++] = '.';
            for (size_t k = whole; k < d.count; ++k) {
                text[n++] = d.digits[k];
            }
        } else {
            text[n++] = '0';
            text[n++] = '.';
            for (size_t k = d.count; k < fraction; ++k) {
                text[n++] = '0';
            }
            for (size_t k = 0; k < d.count; ++k) {
                text[n++] = d.digits[k];
            }
        }
    }
    if (n > out.size()) {
        return 0;
    }
    for (size_t k = 0; k < n; ++k) {
        out[k] = text[k];
    }
    return n;
}

double ShortestDecimal(float value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    // The shortest text in either notation, the plain one on a tie: 67108952.0f is "67108952",
    // not "6.710895e+07", though both read back as the same float.
    const ShortestText text(value);
    const DecimalDigits d = SplitDigits(text.View());
    const int exponent10 = d.exponent + static_cast<int>(d.count) - 1;
    const size_t exponentDigits = std::abs(exponent10) >= 100 ? 3 : 2;
    const size_t sign = std::signbit(value) ? 1 : 0;
    const size_t scientific = sign + d.count + (d.count > 1 ? 1 : 0) + 2 + exponentDigits;
    std::array<char, kMaxFixedFloatText + 1> fixed{};
    const size_t fixedSize = WriteFixedFloat(value, std::span<char>(fixed.data(), kMaxFixedFloatText));
    if (fixedSize <= scientific) {
        return std::strtod(fixed.data(), nullptr);
    }
    return std::strtod(text.chars.data(), nullptr);
}

}  // namespace lr
