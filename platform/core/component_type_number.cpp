#include "platform/core/component_type_number.hpp"

#include <typeindex>
#include <unordered_map>

namespace lr {

namespace {

std::unordered_map<std::type_index, uint32_t>& Numbers() {
    static std::unordered_map<std::type_index, uint32_t> numbers;
    return numbers;
}

}  // namespace

uint32_t ComponentTypeNumber(const std::type_info& type) {
    // Numbered once per type when a component joins an object; never on a per-frame lookup.
    auto& numbers = Numbers();
    const auto [it, added] =
        numbers.try_emplace(std::type_index(type), static_cast<uint32_t>(numbers.size() + 1));
    (void)added;
    return it->second;
}

uint32_t ComponentTypeCount() {
    return static_cast<uint32_t>(Numbers().size());
}

}  // namespace lr
