/*
 * Owns the context's one backend, which is never null: the constructor and a null SetBackend both
 * make a recording one, and recorder recognises it by the object's actual type.
 */
#include "platform/audio/audio.hpp"

#include "platform/audio/null_audio_backend.hpp"
#include "platform/core/context.hpp"

namespace lr {

Audio::Audio(Context& context) : context_(context), backend_(std::make_unique<NullAudioBackend>(context)) {}

Audio::~Audio() = default;

Audio& Audio::Of(Context& context) {
    return context.Statics<Audio>();
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>(context_);
}

NullAudioBackend* Audio::recorder() {
    return dynamic_cast<NullAudioBackend*>(backend_.get());
}

}  // namespace lr
