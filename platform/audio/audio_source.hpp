#pragma once
// A sound emitter on a scene object: a clip with a volume and a pitch. Play() restarts the
// source's own play with its clip; PlayOneShot() overlaps earlier plays (the source's volume is
// scaled by volumeScale, and the effective volume is limited to [0, 1]).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"

namespace lr {

class AudioSource final : public Component {
    LR_COMPONENT(AudioSource)
public:
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    bool WantsSteps() const override { return false; }

    void Play();
    void Stop();
    void PlayOneShot(std::string_view oneShotClip, float volumeScale = 1.0f);

    uint64_t id() const { return id_; }

    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

private:
    uint64_t id_ = 0;
};

}  // namespace lr
