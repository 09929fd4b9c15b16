#pragma once
// An authored field whose changes its component hears about (Component::OnFieldChanged). Services
// that mirror components (physics keeps a Bullet object per collider) revisit only what changed
// instead of checking every field of every component each frame. It reads and assigns like the
// plain value; a component's copy constructor binds the copy to itself (Watched(this, other.x)).
#include <type_traits>

namespace lr {

class Component;

template <typename T>
class Watched {
public:
    using WatchedValue = T;

    explicit Watched(Component* owner, T value = T{}) : value_(value), owner_(owner) {}
    Watched(Component* owner, const Watched& other) : value_(other.value_), owner_(owner) {}
    Watched(const Watched&) = delete;

    // Tells the owner when the value changes (as == sees it).
    Watched& operator=(const T& value);
    Watched& operator=(const Watched& other) { return *this = other.value_; }

    operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
    const T& get() const { return value_; }

private:
    T value_;
    Component* owner_;
};

}  // namespace lr
