#pragma once
// The tween engine: value, scale and local-move tweens and delayed calls, advanced once a frame.
// Running tweens sit in a table of slots; a tween's id is its slot index OR (the slot's use counter
// shifted left by 16), so an id of a tween that has ended never reaches the slot's newer tween.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/tween/tween_callback.hpp"

namespace lr {

class GameObject;
class TweenEngine;

enum class TweenKind : uint8_t { Value, Scale, LocalMove, DelayedCall };

class TweenDescr {
public:
    TweenDescr& setOnUpdate(TweenCallback<void(float)> fn) {
        onUpdate = std::move(fn);
        return *this;
    }
    TweenDescr& setOnComplete(TweenCallback<void()> fn) {
        onComplete = std::move(fn);
        return *this;
    }
    // The one-object-argument form; the argument is empty unless a parameter is set.
    TweenDescr& setOnCompleteObject(TweenCallback<void(Object*)> fn) {
        onCompleteObject = std::move(fn);
        return *this;
    }
    TweenDescr& setLoopPingPong() {
        loopPingPong = true;
        return *this;
    }

    int uniqueId() const { return static_cast<int>(slot | (counter << 16)); }
    // The engine that runs this tween, so a handle that keeps its id can ask that very engine.
    TweenEngine& engine() const { return *engine_; }

    TweenKind kind = TweenKind::Value;
    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.0f;  // seconds (the delay, for a delayed call)
    float passed = 0.0f;    // elapsed seconds
    bool loopPingPong = false;
    bool useManualTime = false;
    bool useNormalTime = true;

    TweenCallback<void(float)> onUpdate;
    TweenCallback<void()> onComplete;
    TweenCallback<void(Object*)> onCompleteObject;

private:
    friend class TweenEngine;
    void Reset();

    TweenEngine* engine_ = nullptr;
    Ref<GameObject> target_;
    Vec3 vecFrom_{};
    Vec3 vecTo_{};
    uint32_t slot = 0;
    uint32_t counter = 0;
    bool bound_ = false;    // tied to a scene object
    bool started_ = false;  // start values captured
    bool running_ = false;
    bool reversing_ = false;  // ping-pong: on the way back
};

class TweenEngine {
public:
    TweenEngine();
    // Descriptors point back at their engine.
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    TweenDescr& Value(float from, float to, float duration);
    TweenDescr& Scale(GameObject& obj, const Vec3& to, float duration);
    TweenDescr& MoveLocal(GameObject& obj, const Vec3& to, float duration);
    TweenDescr& DelayedCall(GameObject& obj, float delay, TweenCallback<void()> callback);
    TweenDescr& DelayedCall(GameObject& obj, float delay, TweenCallback<void(Object*)> callback);

    // By id: a negative id or the id of an ended tween does nothing / answers false / none.
    void Cancel(int id);
    bool IsTweening(int id) const;
    TweenDescr* Descr(int id);
    void SkipToEnd(int id);
    // Sets the elapsed time to duration x ratio and runs one ordinary step at once (no completion).
    void UpdateRatio(TweenDescr& d, float ratio);

    // The frame's update of all running tweens, by the frame's scaled step.
    void Update(float scaledStep);
    // Cleared when a frame begins, set once this frame's update has run.
    void BeginFrame() { finishedThisFrame_ = false; }
    bool HasFinishedThisFrame() const { return finishedThisFrame_; }

    // Step for tweens with the manual-time flag; while 0 such tweens stand still.
    float manualTimeStep = 0.0f;

    size_t RunningCount() const { return active_.size(); }
    // Tweens refused because all 65536 id slots were running (they never run).
    size_t OverflowCount() const { return overflowCount_; }
    void CancelAll();
    // Pre-sizes the slot table so a warmed engine allocates nothing.
    void Reserve(size_t slots);

private:
    TweenDescr& Place(TweenKind kind);
    // One step of a tween; returns true when it has reached its end.
    bool Step(TweenDescr& d, float dt);
    void Apply(TweenDescr& d);
    void Finish(TweenDescr& d);
    float StepFor(const TweenDescr& d) const;
    bool Valid(int id) const;

    std::deque<TweenDescr> slots_;  // stable addresses: descriptors are handed out by reference
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // running slots in start order
    TweenDescr overflow_;           // counter stays 0, so its id never matches a running tween
    size_t overflowCount_ = 0;
    float lastStep_ = 0.0f;
    bool finishedThisFrame_ = false;
};

}  // namespace lr
