#pragma once
// The names computer players are given, authored with the level.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/fields.hpp"

namespace lr {

struct PlayerNameList {
    std::vector<std::string> possibleNames;

    // The name at idx; an index outside the list gives an empty name rather than a stray read.
    std::string GetName(int32_t idx) const {
        if (idx < 0 || static_cast<size_t>(idx) >= possibleNames.size()) {
            return {};
        }
        return possibleNames[static_cast<size_t>(idx)];
    }

    void VisitFields(FieldVisitor& v) { Visit(v, "possibleNames", possibleNames); }
};

}  // namespace lr
