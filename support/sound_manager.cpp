#include "support/sound_manager.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace lr {

namespace {

// What GetSoundData answers when there is no record to copy.
SoundData NoRecord() {
    SoundData d;
    d.sourceIdx = -1;
    return d;
}

struct SoundManagerStatics {
    Ref<SoundManager> instance;
};

SoundManagerStatics& Statics(Context& context) {
    return context.Statics<SoundManagerStatics>();
}

}  // namespace

void SoundManager::VisitFields(FieldVisitor& v) {
    Visit(v, "soundData", soundData);
}

void SoundManager::Awake() {
    SoundManagerStatics& statics = Statics(context());
    if (statics.instance) {
        // A second manager in the scene: the first one keeps playing, this one goes.
        context().scene().Destroy(&gameObject());
        return;
    }
    statics.instance = this;
    sources.clear();
    for (size_t i = 0; i < soundData.size(); ++i) {
        auto* source = gameObject().AddComponent<AudioSource>();
        source->clip = soundData[i].clip;
        sources.emplace_back(source);
        soundData[i].sourceIdx = static_cast<int32_t>(i);
    }
}

SoundManager* SoundManager::instance(Context& context) {
    return Statics(context).instance.Get();
}

const SoundData* SoundManager::FindRecord(SoundEffect effect) const {
    for (const SoundData& d : soundData) {
        if (d.effect == effect) {
            return &d;
        }
    }
    context().log().Error(kMissingClip);
    // The first record's sound stands in for the missing one (none at all: nothing plays).
    return soundData.empty() ? nullptr : &soundData.front();
}

SoundData SoundManager::GetSoundData(Context& context, SoundEffect effect) {
    const SoundManager* manager = instance(context);
    if (manager == nullptr) {
        context.log().Error(kMissingClip);
        return NoRecord();
    }
    const SoundData* d = manager->FindRecord(effect);
    return d != nullptr ? *d : NoRecord();
}

void SoundManager::PlaySound(Context& context, SoundEffect effect, const SoundOptions& options) {
    SoundManager* manager = instance(context);
    if (manager == nullptr) {
        context.log().Error(kMissingClip);
        return;
    }
    const SoundData* d = manager->FindRecord(effect);
    if (d == nullptr) {
        return;  // no records at all; FindRecord has logged
    }
    const bool found = d->effect == effect;
    AudioSource* source = d->sourceIdx >= 0 && static_cast<size_t>(d->sourceIdx) < manager->sources.size()
                              ? manager->sources[static_cast<size_t>(d->sourceIdx)].Get()
                              : nullptr;
    if (source == nullptr) {
        if (found) {
            manager->context().log().Error(kMissingClip);  // the record's source has gone
        }
        return;
    }
    source->volume = options.modVol ? d->ShapedVolume(options.volValue) : d->defaultVolume;
    source->pitch = options.modPitch ? d->ShapedPitch(options.pitchValue) : 1.0f;
    source->PlayOneShot(d->clip);
}

}  // namespace lr
