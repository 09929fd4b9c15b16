/*
 * Keeps a map from type name to factory function, filled by registration and searched when a
 * component is created by name.
 */
#include "platform/core/component_registry.hpp"

namespace lr {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

// A name registered again takes the new factory. The result is constantly true, so
// EnsureRegistered can register through the initialiser of a static.
bool ComponentRegistry::Add(std::string_view name, Factory factory) {
    factories_[std::string(name)] = factory;
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const auto it = factories_.find(name);
    return it != factories_.end() ? it->second() : nullptr;
}

bool ComponentRegistry::Has(std::string_view name) const {
    return factories_.find(name) != factories_.end();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(factories_.size());
    for (const auto& [name, factory] : factories_) {
        names.push_back(name);
    }
    return names;
}

}  // namespace lr
