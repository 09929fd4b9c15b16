#include "support/tween_manual_time.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

TweenManualTimeStatics& TweenManualTime::Statics(Context& context) {
    return context.Statics<TweenManualTimeStatics>();
}

void TweenManualTime::LazyInit(Context& context) {
    TweenManualTimeStatics& statics = Statics(context);
    if (statics.instance) {
        return;
    }
    Scene& scene = context.scene();
    GameObject* obj = scene.CreateObject(std::string("~") + kTypeName);
    TweenManualTime* driver = obj->AddComponent<TweenManualTime>();
    // Claimed here as well, so a second call while a scene load defers creation steps finds it.
    statics.instance = driver;
    obj->isStatic = true;
    scene.DontDestroyOnLoad(obj);
}

bool TweenManualTime::alreadyHaveInstance() const {
    const TweenManualTime* current = Statics(context()).instance.Get();
    return current != nullptr && current != this;
}

void TweenManualTime::Awake() {
    if (alreadyHaveInstance()) {
        context().scene().Destroy(this);
        return;
    }
    Statics(context()).instance = this;
}

void TweenManualTime::Start() {
    context().StartRoutine(*this, UpdateTime());
}

void TweenManualTime::OnDestroy() {
    // A driver that goes away must not leave stop-motion tweens running on a stale step.
    if (Statics(context()).instance.Get() == this) {
        context().tweens().manualTimeStep = 0.0f;
    }
}

Routine TweenManualTime::UpdateTime() {
    TweenEngine& engine = context().tweens();
    TweenManualTimeStatics& statics = Statics(context());
    for (;;) {
        engine.manualTimeStep = 0.0f;
        co_await WaitForRealSeconds{statics.deltaTime};
        engine.manualTimeStep = statics.deltaTime;
        // From the next frame on: exactly one engine update has applied the step.
        co_await WaitUntil{[&engine] { return engine.HasFinishedThisFrame(); }};
    }
}

}  // namespace lr
