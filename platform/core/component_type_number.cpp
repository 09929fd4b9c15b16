#include "platform/core/component_type_number.hpp"

#include <typeindex>
#include <unordered_map>

namespace lr {

uint32_t ComponentTypeNumber(const std::type_info& type) {
    // Numbered once per type when a component joins an object; never on a per-frame lookup.
    static std::unordered_map<std::type_index, uint32_t> numbers;
    const auto [it, added] =
        numbers.try_emplace(std::type_index(type), static_cast<uint32_t>(numbers.size() + 1));
    (void)added;
    return it->second;
}

}  // namespace lr
