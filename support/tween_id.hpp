#pragma once
// A component's handle on its current tween of one kind. It stores only the engine's id, never the
// descriptor, so the engine may recycle descriptors freely; whether the tween still runs is always
// asked of the engine the caller names (its component's), and a stale id never reaches the slot's
// newer tween.
#include <cstdint>
#include <optional>

#include "platform/tween/tween_engine.hpp"

namespace lr {

struct TweenID {
    static constexpr int32_t NULL_TWEEN_ID = -1;

    std::optional<int32_t> ID;

    TweenID() = default;
    TweenID(int32_t id) : ID(id) {}  // NOLINT(google-explicit-constructor): handles convert from ids
    operator int32_t() const { return unwrapValue(); }  // NOLINT(google-explicit-constructor)

    int32_t unwrapValue() const { return ID.value_or(NULL_TWEEN_ID); }
    bool isTweening(const TweenEngine& engine) const { return engine.IsTweening(unwrapValue()); }
    bool isNotTweening(const TweenEngine& engine) const { return !isTweening(engine); }
    // The running tween's descriptor, or nullptr; never looked up for the empty id.
    TweenDescr* tween(TweenEngine& engine) const;
    // Stops the tween without its completion callbacks. The handle keeps its id.
    void Cancel(TweenEngine& engine) const { engine.Cancel(unwrapValue()); }
    // Jumps the tween to that fraction of its duration; nullptr when it no longer runs.
    TweenDescr* UpdateRatio(TweenEngine& engine, float ratioPassed) const;
    void SkipToEnd(TweenEngine& engine) const { engine.SkipToEnd(unwrapValue()); }
};

}  // namespace lr
