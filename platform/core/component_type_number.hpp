#pragma once
// Dense numbers of the dynamic component types, so lookups by type can keep a table per requested
// type instead of asking the language's run-time type walk again for every component they visit.
#include <cstdint>
#include <typeinfo>

namespace lr {

// The number (from 1 up) of a component type; the same for every component of that type.
uint32_t ComponentTypeNumber(const std::type_info& type);
// The highest number handed out so far (every type a loaded level made has one).
uint32_t ComponentTypeCount();

// The number of T, looked up once (components are created by the thousand while loading).
template <typename T>
uint32_t ComponentTypeNumberOf() {
    static const uint32_t number = ComponentTypeNumber(typeid(T));
    return number;
}

}  // namespace lr
