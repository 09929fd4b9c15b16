#pragma once
// The context's audio output: one backend, a NullAudioBackend until a front end installs another.
#include <memory>

#include "platform/audio/audio_backend.hpp"

namespace lr {

class Context;
class NullAudioBackend;

class Audio {
public:
    explicit Audio(Context& context);
    ~Audio();
    static Audio& Of(Context& context);

    AudioBackend& backend() { return *backend_; }
    // Installs a backend; nullptr puts back a fresh recording one.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The recording backend while it is the one installed, else nullptr.
    NullAudioBackend* recorder();
    // A fresh id for each new source.
    uint64_t NextSourceId() { return ++lastSourceId_; }

private:
    Context& context_;
    std::unique_ptr<AudioBackend> backend_;
    uint64_t lastSourceId_ = 0;
};

}  // namespace lr
