#pragma once
// The application context: everything that lives for the whole run (the engine services, the
// game's static state, the build's scene list) and the frame loop. A test makes a fresh one.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/layer_bits.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/tween/tween_engine.hpp"

namespace lr {

// Frame phases that engine services hook into, in the order they run within a frame.
enum class FramePhase {
    Physics,     // physics step, trigger enter/exit notifications
    Navigation,  // navigation agents move along their paths
    AfterLate,   // after the late steps, before destruction (renderer snapshots, recorders)
};

// Builds a scene of the build's list into the context; returns false with a message on failure.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual size_t SceneCount() const = 0;
    virtual bool LoadScene(Context& context, size_t index, std::string& error) = 0;
};

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context of the running application: the most recently created one still alive. Engine
    // services that are asked without a context use it; game code always has one at hand (its
    // component's, or one passed in). Contexts may be destroyed in any order.
    static Context& Current();
    static Context* CurrentOrNull();

    Log& log() { return log_; }
    Random& random() { return random_; }
    Time& time() { return time_; }
    LayerTable& layers() { return layers_; }
    Scene& scene() { return scene_; }
    TweenEngine& tweens() { return tweens_; }

    // Class-wide state of one type, created on first use, living as long as the context.
    template <typename T>
    T& Statics() {
        const size_t id = TypeSlot<T>();
        if (id >= statics_.size()) {
            statics_.resize(id + 1);
        }
        if (!statics_[id]) {
            statics_[id] = std::make_unique<Holder<T>>(*this);
        }
        return static_cast<Holder<T>*>(statics_[id].get())->value;
    }
    template <typename T>
    bool HasStatics() const {
        const size_t id = TypeSlot<T>();
        return id < statics_.size() && statics_[id] != nullptr;
    }

    void AddPhaseHook(FramePhase phase, std::function<void()> hook);

    // Resumable routines, owned by a scene object or component: they stop when it is destroyed.
    void StartRoutine(const Object& owner, Routine routine);
    size_t RoutineCount() const { return routines_.size(); }

    // The build's scene list.
    void SetSceneSource(std::shared_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
    SceneSource* sceneSource() const { return sceneSource_.get(); }
    // Replaces the current scene at the end of the frame.
    void LoadScene(size_t index);
    // Replaces the current scene now (boot, tools, tests). False with a message in lastLoadError().
    bool LoadSceneNow(size_t index);
    const std::string& lastLoadError() const { return lastLoadError_; }
    int currentSceneIndex() const { return currentScene_; }
    uint64_t scenesLoaded() const { return scenesLoaded_; }

    // One frame at the time's fixed step, in the documented order.
    void RunFrame();
    void RunFrames(uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            RunFrame();
        }
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename T>
    struct Holder final : HolderBase {
        explicit Holder(Context& c) : value(MakeStatics<T>(c)) {}
        T value;
    };
    template <typename T>
    static T MakeStatics(Context& c) {
        if constexpr (std::is_constructible_v<T, Context&>) {
            return T(c);
        } else {
            (void)c;
            return T();
        }
    }
    static size_t NextTypeSlot();
    template <typename T>
    static size_t TypeSlot() {
        static const size_t slot = NextTypeSlot();
        return slot;
    }

    void RunPhase(FramePhase phase);
    void RunRoutines();

    Log log_;
    Random random_;
    Time time_;
    LayerTable layers_;
    TweenEngine tweens_;
    std::vector<std::unique_ptr<HolderBase>> statics_;
    // A deque keeps a running hook in place when a service created inside it adds its own.
    std::deque<std::pair<FramePhase, std::function<void()>>> hooks_;
    struct RunningRoutine {
        Object::Life owner;
        Routine routine;
    };
    std::vector<RunningRoutine> routines_;
    std::shared_ptr<SceneSource> sceneSource_;
    std::string lastLoadError_;
    int pendingScene_ = -1;
    int currentScene_ = -1;
    uint64_t scenesLoaded_ = 0;
    Scene scene_;  // last: its objects go before the services they use
};

}  // namespace lr
