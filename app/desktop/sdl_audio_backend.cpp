/*
 * Builds each sound from its clip name, caches it and mixes the playing voices into SDL's audio
 * stream. Open comes first, because it sets the sample rate at which clips are made, and a cached
 * clip is not made again. Play looks up or synthesises the clip and adds a voice pointing at its
 * samples; SDL's audio thread then enters through Callback and Mix, which advance and retire the
 * voices. The mutex guards the voice list shared by the two threads, while the clip map is used
 * only on the calling side.
 */
#include "app/desktop/sdl_audio_backend.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/desktop/quiet_stderr.hpp"

namespace lr::desktop {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr size_t kMaxVoices = 32;

// A stable hash of the name, for the clips no recipe knows.
uint32_t NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char c : name) {
        // FNV-1a; the unsigned product wraps, so a name gives the same hash, and thus the same
        // tone, in every run.
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return h;
}

bool Has(std::string_view name, std::string_view word) {
    return name.find(word) != std::string_view::npos;
}

// Repeatable white noise in [-1, 1].
struct Noise {
    uint32_t state = 0x9e3779b9u;
    double Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits give 0 to 16777215; dividing by 2^23 and taking 1 away leaves -1 to just
        // under 1.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

struct ClipBuffer {
    std::vector<float> samples;
    int rate;
    // At least one sample is kept, so T never divides by zero and a looping voice has something to
    // read.
    ClipBuffer(double seconds, int sampleRate)
        : samples(static_cast<size_t>(std::max(1.0, seconds * sampleRate))), rate(sampleRate) {}
    size_t size() const { return samples.size(); }
    // Progress through the clip, from 0 to just under 1, whatever its length.
    double T(size_t i) const { return static_cast<double>(i) / static_cast<double>(samples.size()); }
    double Seconds(size_t i) const { return static_cast<double>(i) / rate; }
};

// Linear fade-in that avoids a click at the start: 0.02 s into a 0.04 s rise gives 0.5, and from
// 0.04 s on it stays 1.
double Attack(double seconds, double rise) {
    return std::min(1.0, seconds / rise);
}

// A crowd's cheer: band-limited noise that swells and fades under a few wavering voices.
void Cheer(ClipBuffer& c, double size) {
    Noise noise;
    double low = 0.0;
    const double voices[] = {320.0, 410.0, 505.0, 610.0};
    double phase[4] = {};
    for (size_t i = 0; i < c.size(); ++i) {
        const double t = c.T(i);
        // The power moves the swell's peak forward: the sine tops out where t^0.6 is 0.5, at about
        // t = 0.31 rather than halfway.
        const double env = std::sin(3.14159265 * std::pow(t, 0.6)) * Attack(c.Seconds(i), 0.04);
        // One-pole low-pass: low moves 12% of the way to each new noise sample, which dulls the
        // hiss.
        low += 0.12 * (noise.Next() - low);
        double v = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double wobble = 1.0 + 0.04 * std::sin(kTau * (5.0 + k) * c.Seconds(i) + k);
            // The phase is summed step by step because the pitch keeps changing; computing it from
            // time times frequency would make the wave jump.
            phase[k] += kTau * voices[k] * (1.0 + 0.25 * t) * wobble / c.rate;
            // Size sets how many voices sound: 0.1 gives one, 0.4 two, 0.7 three and 1.0 all four.
            v += std::sin(phase[k]) * (k < static_cast<int>(1 + size * 3) ? 0.18 : 0.0);
        }
        c.samples[i] = static_cast<float>(0.45 * env * (1.6 * low + v));
    }
}

// The time-up horn: two buzzy notes, the second lower.
void Horn(ClipBuffer& c) {
    double phase = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const double t = c.T(i);
        const double freq = t < 0.45 ? 392.0 : 311.0;
        phase += kTau * freq / c.rate;
        // Progress restarts at 0 for the second note, so both notes get their own attack and
        // decay.
        const double note = t < 0.45 ? t / 0.45 : (t - 0.45) / 0.55;
        // The last factor fades the final tenth to silence: at t = 0.95 it is 0.5.
        const double env = Attack(note, 0.06) * (1.0 - 0.5 * note) * (t > 0.9 ? (1.0 - t) * 10.0 : 1.0);
        const double buzz = std::sin(phase) + 0.5 * std::sin(2.0 * phase) + 0.3 * std::sin(3.0 * phase);
        c.samples[i] = static_cast<float>(0.22 * env * buzz);
    }
}

// Ka-ching: a click, then two bright bell partials ringing out.
void Register(ClipBuffer& c) {
    Noise noise;
    for (size_t i = 0; i < c.size(); ++i) {
        const double s = c.Seconds(i);
        const double click = s < 0.02 ? noise.Next() * (1.0 - s / 0.02) : 0.0;
        // The bell enters at full strength at 0.06 s, after the click has died away at 0.02 s,
        // then decays exponentially.
        const double bell = s < 0.06 ? 0.0 : std::exp(-(s - 0.06) * 7.0);
        const double ring = std::sin(kTau * 1318.5 * s) + 0.6 * std::sin(kTau * 1975.5 * s) +
                            0.3 * std::sin(kTau * 2637.0 * s);
        c.samples[i] = static_cast<float>(0.25 * click + 0.2 * bell * ring);
    }
}

// A rising three-note chime.
void Chime(ClipBuffer& c) {
    const double notes[] = {1046.5, 1318.5, 1568.0};
    for (size_t i = 0; i < c.size(); ++i) {
        const double s = c.Seconds(i);
        double v = 0.0;
        for (int k = 0; k < 3; ++k) {
            // The notes enter at 0, 0.06 and 0.12 s and overlap, as the earlier ones are still
            // ringing.
            const double start = 0.06 * k;
            if (s >= start) {
                const double e = std::exp(-(s - start) * 9.0) * Attack(s - start, 0.004);
                v += e * (std::sin(kTau * notes[k] * s) + 0.25 * std::sin(kTau * 2.0 * notes[k] * s));
            }
        }
        c.samples[i] = static_cast<float>(0.22 * v);
    }
}

// A throw: noise whose brightness sweeps up and back down.
void Whoosh(ClipBuffer& c) {
    Noise noise;
    double low = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const double t = c.T(i);
        // The filter's step grows from 0.02 to 0.27 mid-clip and shrinks again; a larger step lets
        // more high frequencies through.
        const double bright = 0.02 + 0.25 * std::sin(3.14159265 * t);
        low += bright * (noise.Next() - low);
        c.samples[i] = static_cast<float>(0.8 * std::sin(3.14159265 * t) * low);
    }
}

// A pop: a short sine that drops in pitch.
void Pop(ClipBuffer& c, double from, double to) {
    double phase = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const double t = c.T(i);
        phase += kTau * (from + (to - from) * t) / c.rate;
        c.samples[i] =
            static_cast<float>(0.4 * Attack(c.Seconds(i), 0.002) * (1.0 - t) * (1.0 - t) * std::sin(phase));
    }
}

// A blip: a short square-ish tone that steps up.
void Blip(ClipBuffer& c) {
    double phase = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const double t = c.T(i);
        phase += kTau * (t < 0.5 ? 660.0 : 990.0) / c.rate;
        // A third harmonic at a third of the strength is the start of a square wave's series.
        const double square = std::sin(phase) + 0.33 * std::sin(3.0 * phase);
        c.samples[i] = static_cast<float>(0.2 * Attack(c.Seconds(i), 0.003) * (1.0 - t) * square);
    }
}

// Any other name: a tone whose pitch, sweep and length come from the name.
void Tone(ClipBuffer& c, uint32_t h) {
    // The hash picks a base of 300 to 899 Hz and a sweep of -0.6 to 1.39 octaves; a sweep of 1.0
    // ends near twice the base.
    const double base = 300.0 + static_cast<double>(h % 600u);
    const double sweep = (static_cast<double>((h >> 10) % 200u) - 60.0) / 100.0;  // octaves over the clip
    const bool sparkle = ((h >> 5) & 1u) != 0;
    double phase = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const double t = c.T(i);
        phase += kTau * base * std::pow(2.0, sweep * t) / c.rate;
        const double env = std::min(1.0, t * 40.0) * (1.0 - t) * (1.0 - t);
        const double s =
            std::sin(phase) + (sparkle ? 0.35 * std::sin(phase * 2.0) : 0.25 * std::sin(phase * 0.5));
        c.samples[i] = static_cast<float>(0.3 * env * s);
    }
}

}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) {
        // Closing the device ends the callbacks before the voices, clips and mutex they use are
        // destroyed.
        SDL_CloseAudioDevice(device_);
    }
}

bool SdlAudioBackend::Open(std::string& error) {
    // The audio drivers report each back end they fail to open on stderr; one line of ours is enough.
    const QuietStderr quiet;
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
    // The final 0 allows no changes to the wanted format, so SDL converts for the hardware and Mix
    // can count on mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    sampleRate_ = have.freq;
    voices_.reserve(kMaxVoices);
    // A device opens paused. Callbacks may begin from here on, so the rate and the voice list are
    // set up before this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::vector<float> SdlAudioBackend::Synthesise(const std::string& name, int sampleRate) {
    const int rate = std::max(8000, sampleRate);
    const std::string_view n = name;
    // The first matching word wins, so the order matters: a name with both "bubble" and "pop" gets
    // the bubble sound.
    if (Has(n, "cheer")) {
        const double size = Has(n, "huge") ? 1.0 : Has(n, "big") ? 0.7 : Has(n, "medium") ? 0.4 : 0.1;
        // Bigger crowds cheer longer: 0.51 s at size 0.1, 1.05 s at size 1.0.
        ClipBuffer c(0.45 + 0.6 * size, rate);
        Cheer(c, size);
        // samples is a member of a local, which a plain return would copy; the move hands over the
        // buffer.
        return std::move(c.samples);
    }
    if (Has(n, "horn")) {
        ClipBuffer c(0.9, rate);
        Horn(c);
        return std::move(c.samples);
    }
    if (Has(n, "register") || Has(n, "cash")) {
        ClipBuffer c(0.55, rate);
        Register(c);
        return std::move(c.samples);
    }
    if (Has(n, "chime")) {
        ClipBuffer c(0.4, rate);
        Chime(c);
        return std::move(c.samples);
    }
    if (Has(n, "whoosh")) {
        ClipBuffer c(0.3, rate);
        Whoosh(c);
        return std::move(c.samples);
    }
    if (Has(n, "bubble")) {
        ClipBuffer c(0.14, rate);
        Pop(c, 1400.0, 500.0);
        return std::move(c.samples);
    }
    if (Has(n, "pop")) {
        ClipBuffer c(0.09, rate);
        Pop(c, 900.0, 320.0);
        return std::move(c.samples);
    }
    if (Has(n, "blip")) {
        ClipBuffer c(0.07, rate);
        Blip(c);
        return std::move(c.samples);
    }
    const uint32_t h = NameHash(n);
    // Lengths run from 0.12 to 0.36 s.
    ClipBuffer c(0.12 + static_cast<double>((h >> 20) % 25u) / 100.0, rate);
    Tone(c, h);
    return std::move(c.samples);
}

void SdlAudioBackend::Prepare(const std::vector<std::string>& clipNames) {
    for (const std::string& name : clipNames) {
        if (!name.empty()) {
            Clip(name);
        }
    }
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
    // Map nodes never move, so the mixer may keep pointing at a clip while others are added.
    const std::vector<float>& samples = Clip(std::string(play.clip));
    // Locked only once the clip exists, so synthesising a new one never holds up the audio thread.
    std::lock_guard<std::mutex> lock(mutex_);
    // A source has at most one voice that is not a one-shot: a new one replaces it, while
    // one-shots pile up freely.
    if (!play.oneShot) {
        std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source == play.source; });
    }
    if (voices_.size() >= kMaxVoices) {
        voices_.erase(voices_.begin());  // the oldest voice makes room
    }
    // Pitch is the step through the samples per output frame, so 2.0 plays twice as fast. The
    // floor keeps a voice moving; at 0 it would never finish.
    voices_.push_back(
        {&samples, 0.0, play.volume, std::max(0.05f, play.pitch), play.source, play.oneShot, play.loop});
}

// One-shots already started by this source ring out to their end.
void SdlAudioBackend::Stop(uint64_t source) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source == source; });
}

void SdlAudioBackend::Callback(void* self, Uint8* stream, int bytes) {
    // With one channel a frame is one float, so 2048 bytes are 512 frames.
    static_cast<SdlAudioBackend*>(self)->Mix(reinterpret_cast<float*>(stream),  // NOLINT
                                             bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioBackend::Mix(float* out, int frames) {
    // Voices are added onto the buffer, so it has to start as silence.
    std::fill(out, out + frames, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        const auto& s = *v.samples;
        for (int i = 0; i < frames; ++i) {
            // The fraction is dropped without interpolation: at pitch 1.5 the samples read are 0,
            // 1, 3, 4, 6.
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
    // Looping voices stay even when past their end; the next call wraps them to the start.
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && static_cast<size_t>(v.position) >= v.samples->size();
    });
    for (int i = 0; i < frames; ++i) {
        // Voices can add up beyond full scale: two at 0.7 make 1.4, cut to 1.0.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

}  // namespace lr::desktop
