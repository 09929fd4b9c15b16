#pragma once
// The stop-motion driver: tweens flagged by UseStopMotion stand still, then jump forward by
// deltaTime once every deltaTime seconds of real time. One driver lives for the whole run; it is
// made on first use and survives scene loads, and a second copy removes itself at creation.
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace lr {

class TweenManualTime;

// Class-wide state of the driver: it lives as long as the application.
struct TweenManualTimeStatics {
    float deltaTime = 0.1f;  // length of one step, and the real time between steps; read at each step
    Ref<TweenManualTime> instance;
};

class TweenManualTime final : public Component {
    LR_COMPONENT(TweenManualTime)
public:
    static TweenManualTimeStatics& Statics(Context& context);
    // Creates the driver in that context unless one exists.
    static void LazyInit(Context& context);

    bool alreadyHaveInstance() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Endless: step 0, wait deltaTime real seconds, step deltaTime for exactly one tween update.
    Routine UpdateTime();
};

}  // namespace lr
