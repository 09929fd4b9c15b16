#pragma once
// Base of everything that lives in a scene, and the references that go empty when it dies.
#include <memory>
#include <type_traits>

namespace lr {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    // A copy is a new object: it never shares the identity of its source.
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // False once the object has been destroyed; every Ref to it is empty from then on.
    bool IsAlive() const { return life_ != nullptr; }
    const std::shared_ptr<char>& LifeToken() const { return life_; }

protected:
    void Expire() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

// A non-owning reference to a scene object or component. Empty when the target is destroyed,
// so a singleton destroyed with an earlier scene reads as none.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* p) : ptr_(p) {   // NOLINT(google-explicit-constructor)
        if (p != nullptr) {
            life_ = static_cast<const Object*>(p)->LifeToken();
            if (life_.expired()) {
                ptr_ = nullptr;
            }
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    T* Get() const { return ptr_ != nullptr && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Identity comparison: two refs are equal when they point at the same live object (or both are empty).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace lr
