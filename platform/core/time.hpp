#pragma once
// Frame time. The frame driver advances it by a fixed step, so "real time" is the driver's too and
// every run with the same input is the same run.
#include <cstdint>

namespace lr {

struct Time {
    float fixedStep = 1.0f / 60.0f;  // real seconds per frame
    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // scaled step of the current frame
    float unscaledDeltaTime = 0.0f;  // real step of the current frame
    double time = 0.0;               // scaled game time since start
    double realtime = 0.0;           // unscaled time since start
    uint64_t frameCount = 0;

    void Advance() {
        unscaledDeltaTime = fixedStep;
        deltaTime = fixedStep * timeScale;
        time += deltaTime;
        realtime += fixedStep;
        ++frameCount;
    }
};

}  // namespace lr
