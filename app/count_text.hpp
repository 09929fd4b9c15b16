#pragma once
// Counts in the lines a user reads: "1 scene", "2 scenes".
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace lr::app {

// The count with its noun; `many` when the plural is not the noun with an "s" ("matches").
inline std::string CountOf(uint64_t n, std::string_view one, std::string_view many = {}) {
    if (n == 1) {
        return fmt::format("1 {}", one);
    }
    return many.empty() ? fmt::format("{} {}s", n, one) : fmt::format("{} {}", n, many);
}

}  // namespace lr::app
