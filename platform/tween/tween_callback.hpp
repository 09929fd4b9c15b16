#pragma once
// A tween's step: a callable kept inside the descriptor. Game steps capture a component's Ref and
// a member function (about 40 bytes), more than std::function keeps without the heap, and tweens
// start every few frames, so the descriptor holds them in place. A larger callable is boxed on
// the heap. Move-only; an empty std::function or null pointer given to it leaves it empty.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace lr {

template <typename Signature>
class TweenCallback;

template <typename R, typename... Args>
class TweenCallback<R(Args...)> {
public:
    static constexpr size_t kCapacity = 48;

    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    template <typename F, typename D = std::decay_t<F>>
    requires(!std::is_same_v<D, TweenCallback> && std::is_invocable_r_v<R, D&, Args...>)
        TweenCallback(F&& f) {  // implicit, as std::function's: a lambda is a step
        Emplace<D>(std::forward<F>(f));
    }
    TweenCallback(TweenCallback&& other) noexcept { other.MoveInto(*this); }
    TweenCallback& operator=(TweenCallback&& other) noexcept {
        if (this != &other) {
            Reset();
            other.MoveInto(*this);
        }
        return *this;
    }
    TweenCallback& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    ~TweenCallback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const { return ops_->invoke(storage_, std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*invoke)(void* self, Args&&... args);
        void (*move)(void* from, void* to);  // move-constructs at `to` and destroys `from`
        void (*destroy)(void* self);
    };

    template <typename D>
    static constexpr bool kInPlace =
        sizeof(D) <= kCapacity &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

    template <typename D>
    static D& Held(void* self) {
        if constexpr (kInPlace<D>) {
            return *std::launder(static_cast<D*>(self));
        } else {
            return **static_cast<D**>(self);
        }
    }

    template <typename D>
    static constexpr Ops kOps = {
        [](void* self, Args&&... args) -> R {
            return std::invoke(Held<D>(self), std::forward<Args>(args)...);
        },
        [](void* from, void* to) {
            if constexpr (kInPlace<D>) {
                D& f = Held<D>(from);
                ::new (to) D(std::move(f));
                f.~D();
            } else {
                *static_cast<D**>(to) = *static_cast<D**>(from);
            }
        },
        [](void* self) {
            if constexpr (kInPlace<D>) {
                Held<D>(self).~D();
            } else {
                delete *static_cast<D**>(self);
            }
        },
    };

    template <typename T>
    struct IsFunction : std::false_type {};
    template <typename S>
    struct IsFunction<std::function<S>> : std::true_type {};

    template <typename D, typename F>
    void Emplace(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsFunction<D>::value) {
            if (!f) {
                return;
            }
        }
        if constexpr (kInPlace<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
        }
        ops_ = &kOps<D>;
    }

    void MoveInto(TweenCallback& to) {
        if (ops_ != nullptr) {
            ops_->move(storage_, to.storage_);
            to.ops_ = ops_;
            ops_ = nullptr;
        }
    }

    void Reset() {
        if (ops_ != nullptr) {
            const Ops* ops = ops_;
            ops_ = nullptr;
            ops->destroy(storage_);
        }
    }

    alignas(std::max_align_t) mutable unsigned char storage_[kCapacity];
    const Ops* ops_ = nullptr;
};

}  // namespace lr
