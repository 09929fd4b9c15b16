#include "platform/audio/null_audio_backend.hpp"

#include "platform/core/context.hpp"

namespace lr {

void NullAudioBackend::Play(const AudioPlay& play) {
    if (plays_.size() == kMaxRecorded) {
        // Full: forget the older half, in place.
        plays_.erase(plays_.begin(), plays_.begin() + kMaxRecorded / 2);
    }
    plays_.push_back({play.source, std::string(play.clip), play.volume, play.pitch, play.oneShot,
                      context_.time().frameCount});
}

void NullAudioBackend::Stop(uint64_t /*source*/) {
    ++stops_;
}

}  // namespace lr
