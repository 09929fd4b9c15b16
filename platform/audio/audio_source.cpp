/*
 * Turns a component's clip settings into calls on whichever backend the context holds at that
 * moment. Awake takes the id that plays and stops carry, so it has to run before them; until then
 * the id is 0.
 */
#include "platform/audio/audio_source.hpp"

#include "platform/audio/audio.hpp"
#include "platform/core/context.hpp"

namespace lr {

void AudioSource::VisitFields(FieldVisitor& v) {
    Visit(v, "clip", clip);
    Visit(v, "volume", volume, InRange(0.0, 1.0));
    Visit(v, "pitch", pitch, InRange(-3.0, 3.0));
    Visit(v, "loop", loop);
    Visit(v, "playOnAwake", playOnAwake);
}

void AudioSource::Awake() {
    id_ = Audio::Of(context()).NextSourceId();
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Play() {
    // A source without a clip has nothing to play.
    if (clip.empty()) {
        return;
    }
    Audio::Of(context()).backend().Play({id_, clip, Clamp01(volume), pitch, false, loop});
}

void AudioSource::Stop() {
    Audio::Of(context()).backend().Stop(id_);
}

void AudioSource::PlayOneShot(std::string_view oneShotClip, float volumeScale) {
    if (oneShotClip.empty()) {
        return;
    }
    // The product is clamped, not each factor: volume 0.5 with scale 3 gives 1.5, played at 1.
    Audio::Of(context()).backend().Play(
        {id_, oneShotClip, Clamp01(volume * volumeScale), pitch, true, false});
}

}  // namespace lr
