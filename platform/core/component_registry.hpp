#pragma once
// Component types by the name level files use. Types are code, not game state, so the registry is
// process-wide; every type a level may name must be registered before the level loads.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/component_type_number.hpp"

namespace lr {

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    static ComponentRegistry& Global();

    template <typename T>
    bool Add() {
        static_assert(std::is_base_of_v<Component, T>);
        return Add(T::kTypeName, []() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            c->stepMask_ = Component::StepsOf<T>();
            c->typeNumber_ = ComponentTypeNumberOf<T>();
            return c;
        });
    }
    bool Add(std::string_view name, Factory factory);
    // A fresh default component of that type, or nullptr for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const;
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// Registers T once, the first time the line runs (used by GameObject::AddComponent).
template <typename T>
void EnsureRegistered() {
    if constexpr (std::is_default_constructible_v<T>) {
        static const bool registered = ComponentRegistry::Global().Add<T>();
        (void)registered;
    }
}

}  // namespace lr
