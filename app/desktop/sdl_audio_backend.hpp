#pragma once
// Sound through SDL2 audio. The game ships no sound files: each clip is synthesised from its name
// (a cheer, a horn, a cash register, a pop, ...), so every effect sounds distinct. The front end
// prepares the clips of the scene's sound records up front; a name first heard in play is made then.
#include <SDL.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace lr::desktop {

class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override;
    // False with a reason when no audio device can be opened.
    bool Open(std::string& error);
    void Play(const AudioPlay& play) override;
    void Stop(uint64_t source) override;
    // Synthesises the named clips now, so no play has to wait for one.
    void Prepare(const std::vector<std::string>& clipNames);
    size_t preparedClips() const { return clips_.size(); }

    // The clip synthesised for a name (mono float samples at the device rate, never empty).
    static std::vector<float> Synthesise(const std::string& name, int sampleRate);

private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        double position = 0.0;
        float volume = 1.0f;
        float pitch = 1.0f;
        uint64_t source = 0;
        bool oneShot = true;
        bool loop = false;
    };
    static void Callback(void* self, Uint8* stream, int bytes);
    void Mix(float* out, int frames);
    const std::vector<float>& Clip(const std::string& name);

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 44100;
    std::map<std::string, std::vector<float>> clips_;
    std::vector<Voice> voices_;
    std::mutex mutex_;
};

}  // namespace lr::desktop
