#pragma once
// Where sounds go. The context holds one backend (see Audio); headless runs and tests keep the
// default NullAudioBackend, which plays nothing and records every play; the desktop front end
// installs one that mixes real clips.
#include <cstdint>
#include <string>
#include <string_view>

namespace lr {

struct AudioPlay {
    uint64_t source = 0;    // the playing AudioSource's id, stable for its life
    std::string_view clip;  // the clip's name
    float volume = 1.0f;    // in [0, 1], the source's volume times any one-shot scale
    float pitch = 1.0f;
    bool oneShot = false;  // true: overlaps earlier plays; false: replaces the source's current play
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioPlay& play) = 0;
    // Stops the source's current (non-one-shot) play.
    virtual void Stop(uint64_t source) = 0;
};

}  // namespace lr
