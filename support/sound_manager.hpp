#pragma once
// The scene's one sound-effect player. Each authored record gets its own audio source when the
// manager is created; callers name an effect and may shape its volume and pitch by one value each.
//
// A call that cannot play (no live manager, no records, or the record's source gone) logs
// "COULD NOT FIND AUDIO CLIP" and plays nothing; an effect without a record logs the same line and
// plays the first record in its place. Each call logs at most one line.
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "support/sound_data.hpp"
#include "support/sound_effect.hpp"

namespace lr {

// How one play shapes its record's sound. Without shaping it plays at the record's default volume
// and pitch 1; with it, the value goes through the record's curve.
struct SoundOptions {
    bool modVol = false;
    float volValue = 1.0f;
    bool modPitch = false;
    float pitchValue = 1.0f;

    // Louder and higher together, by one value in [0, 1].
    static constexpr SoundOptions Shaped(float value) { return {true, value, true, value}; }
};

class SoundManager final : public Component {
    LR_COMPONENT(SoundManager)
public:
    static constexpr const char* kMissingClip = "COULD NOT FIND AUDIO CLIP";

    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void Awake() override;

    // Plays effect once, overlapping earlier plays, with the live manager of that context.
    static void PlaySound(Context& context, SoundEffect effect, const SoundOptions& options = {});
    // A copy of the effect's record (the first record when it has none; a default record, with
    // sourceIdx -1, when there is no manager or no record at all).
    static SoundData GetSoundData(Context& context, SoundEffect effect);
    // The live manager, or nullptr.
    static SoundManager* instance(Context& context);

    std::vector<SoundData> soundData;
    std::vector<Ref<AudioSource>> sources;

private:
    // The record to play for effect, or nullptr when none can be; logs at most one line.
    const SoundData* FindRecord(SoundEffect effect) const;
};

}  // namespace lr
