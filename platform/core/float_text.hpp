#pragma once
// Float to text the same way on every build. The standard library's float to_chars is missing
// from some toolchains the game ships with, and two libraries could pick different digits, which
// would make the same match write different files. Everything here takes its digits from {fmt}'s
// shortest round-trip conversion.
#include <cstddef>
#include <span>

namespace lr {

// Plain decimal text with no exponent that reads back as the same float: the fewest digits for a
// fraction (0.1f -> "0.1", 2.5e-3f -> "0.0025"), every digit of a whole number
// (1e16f -> "10000000272564224"); "inf", "-inf", "nan" or "-nan" when not finite. Returns the
// number of characters written (no terminator), or 0 when the buffer is too small.
// kMaxFixedFloatText always fits (the longest is a negative subnormal: "-0." and 45 digits).
size_t WriteFixedFloat(float value, std::span<char> out);
inline constexpr size_t kMaxFixedFloatText = 48;

// The double nearest to the float's shortest round-trip decimal (0.1f -> 0.1, not
// 0.100000001490116), for writers that only store doubles: of the plain and the scientific text,
// the shorter, the plain one on a tie (so 67108952.0f stays 67108952). Not finite values come back
// unchanged.
double ShortestDecimal(float value);

}  // namespace lr
