#pragma once
// Base of everything that lives in a scene, and the references that go empty when it dies.
#include <cstddef>
#include <new>
#include <type_traits>

#include "platform/core/life_table.hpp"

namespace lr {

class Object {
public:
    using Life = LifeSlot;

    Object() : life_(LifeTable::Acquire()) {}
    // A copy is a new object: it never shares the identity of its source.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { Expire(); }

    // Scene objects and components come from the engine's block pool: a figure spawned mid-match
    // takes blocks freed earlier or carved from a slab, not one heap block per part. (Under
    // AddressSanitizer they are the heap's, so a dangling pointer is still caught.)
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;

    // False once the object has been destroyed; every Ref to it is empty from then on.
    bool IsAlive() const { return life_.generation != 0; }
    // What a listener or routine keeps to stop when this object dies; never alive once it has.
    Life LifeToken() const { return life_; }

protected:
    void Expire() {
        if (life_.generation != 0) {
            LifeTable::Release(life_);
            life_ = {};
        }
    }

private:
    Life life_;
};

// Blocks from the pool scene objects come from; the heap's under AddressSanitizer.
void* AllocateObjectBlock(size_t size);
void FreeObjectBlock(void* p) noexcept;
// Room in that pool for as many blocks again of every size as are in use now (and a slab's worth
// of each), asking the heap now so that objects made later ask it for nothing until then.
void ReserveObjectBlocksAsMuchAgain();

// A standard allocator over those blocks, for the short lists every object keeps (its components,
// its children), so an object made mid-match asks the heap for none of its parts.
template <typename T>
struct ObjectBlockAllocator {
    using value_type = T;
    ObjectBlockAllocator() = default;
    template <typename U>
    ObjectBlockAllocator(const ObjectBlockAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(AllocateObjectBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t /*n*/) noexcept { FreeObjectBlock(p); }
    friend bool operator==(const ObjectBlockAllocator&, const ObjectBlockAllocator&) { return true; }
};

// A non-owning reference to a scene object or component. Empty when the target is destroyed,
// so a singleton destroyed with an earlier scene reads as none.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* p) {             // NOLINT(google-explicit-constructor)
        if (p != nullptr) {
            const Object::Life life = static_cast<const Object*>(p)->LifeToken();
            if (life.generation != 0) {
                ptr_ = p;
                life_ = life;
            }
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    T* Get() const { return ptr_ != nullptr && LifeTable::Holds(life_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_ = {};
    }

    // Identity comparison: two refs are equal when they point at the same live object (or both are empty).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    Object::Life life_;
};

}  // namespace lr
