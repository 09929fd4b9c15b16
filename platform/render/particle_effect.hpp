#pragma once
// A particle effect as the game uses it: it plays, stops and says whether it plays. A
// non-looping effect stops by itself once it has played for its duration (scaled time).
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class ParticleEffect final : public Component {
    LR_COMPONENT(ParticleEffect)
public:
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    // Starts from the beginning; an effect already playing keeps playing.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds played since the last start.
    float time() const { return time_; }
    // Starts so far (for tests and the renderer's bursts).
    uint32_t playCount() const { return playCount_; }

    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    float startSize = 0.3f;

private:
    bool playing_ = false;
    float time_ = 0.0f;
    uint32_t playCount_ = 0;
};

}  // namespace lr
