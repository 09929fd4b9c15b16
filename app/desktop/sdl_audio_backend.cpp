#include "app/desktop/sdl_audio_backend.hpp"

#include <algorithm>
#include <cmath>

namespace lr::desktop {

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
}

bool SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    sampleRate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::vector<float> SdlAudioBackend::Synthesise(const std::string& name, int sampleRate) {
    // A stable hash of the name picks the pitch, the sweep and the length.
    uint32_t h = 2166136261u;
    for (const char c : name) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    const double base = 300.0 + static_cast<double>(h % 600u);
    const double sweep = (static_cast<double>((h >> 10) % 200u) - 60.0) / 100.0;  // octaves over the clip
    const double length = 0.12 + static_cast<double>((h >> 20) % 25u) / 100.0;
    const bool sparkle = ((h >> 5) & 1u) != 0;
    const auto n = static_cast<size_t>(length * sampleRate);
    std::vector<float> out(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double freq = base * std::pow(2.0, sweep * t);
        phase += 2.0 * 3.14159265358979 * freq / sampleRate;
        const double attack = std::min(1.0, t * 40.0);
        const double env = attack * std::pow(1.0 - t, 2.0);
        double s = std::sin(phase) + (sparkle ? 0.35 * std::sin(phase * 2.0) : 0.25 * std::sin(phase * 0.5));
        out[i] = static_cast<float>(0.3 * env * s);
    }
    return out;
}

const std::vector<float>& SdlAudioBackend::Clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        it = clips_.emplace(name, Synthesise(name, sampleRate_)).first;
    }
    return it->second;
}

void SdlAudioBackend::Play(const AudioPlay& play) {
    if (device_ == 0 || play.clip.empty()) {
        return;
    }
    const std::vector<float>& samples = Clip(std::string(play.clip));
    std::lock_guard<std::mutex> lock(mutex_);
    if (!play.oneShot) {
        std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source == play.source; });
    }
    if (voices_.size() >= 32) {
        voices_.erase(voices_.begin());  // the oldest voice makes room
    }
    voices_.push_back(
        {&samples, 0.0, play.volume, std::max(0.05f, play.pitch), play.source, play.oneShot, play.loop});
}

void SdlAudioBackend::Stop(uint64_t source) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source == source; });
}

void SdlAudioBackend::Callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioBackend*>(self)->Mix(reinterpret_cast<float*>(stream),  // NOLINT
                                             bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioBackend::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        const auto& s = *v.samples;
        for (int i = 0; i < frames; ++i) {
            auto idx = static_cast<size_t>(v.position);
            if (idx >= s.size()) {
                if (!v.loop) {
                    break;
                }
                v.position = 0.0;
                idx = 0;
            }
            out[i] += s[idx] * v.volume;
            v.position += v.pitch;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && static_cast<size_t>(v.position) >= v.samples->size();
    });
    for (int i = 0; i < frames; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

}  // namespace lr::desktop
