#pragma once
// The default backend: plays nothing and records each play with the frame it happened in. It keeps
// the latest kMaxRecorded plays, in a list sized once, so a long headless run neither grows nor
// allocates as it plays.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace lr {

class Context;

struct RecordedPlay {
    uint64_t source = 0;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool oneShot = false;
    uint64_t frame = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    static constexpr size_t kMaxRecorded = 2048;

    explicit NullAudioBackend(Context& context) : context_(context) { plays_.reserve(kMaxRecorded); }

    void Play(const AudioPlay& play) override;
    void Stop(uint64_t source) override;

    const std::vector<RecordedPlay>& plays() const { return plays_; }
    size_t stops() const { return stops_; }
    void Clear() {
        plays_.clear();
        stops_ = 0;
    }

private:
    Context& context_;
    std::vector<RecordedPlay> plays_;
    size_t stops_ = 0;
};

}  // namespace lr
