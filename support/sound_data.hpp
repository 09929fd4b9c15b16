#pragma once
// The authored settings of one sound effect: its clip, and how a caller's volume and pitch values
// are shaped through curves into the played volume and pitch.
#include <cstdint>
#include <string>

#include "platform/core/curve.hpp"
#include "platform/core/fields.hpp"
#include "support/sound_effect.hpp"

namespace lr {

struct SoundData {
    SoundEffect effect = SoundEffect::PickUp;
    std::string clip;
    Curve volumeCurve;  // caller's volume value -> blend from minVolume (0) to maxVolume (1)
    Curve pitchCurve;   // caller's pitch value -> blend from highestPitch (0) to lowestPitch (1)
    float highestPitch = 1.0f;
    float lowestPitch = 1.0f;
    float defaultVolume = 1.0f;
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    int32_t sourceIdx = 0;  // the effect's audio source; rewritten when the manager is created

    // Volume for a caller's value: the curve's value limited to [0, 1] blends min to max.
    float ShapedVolume(float volValue) const;
    // Pitch for a caller's value: the curve's value limited to [0, 1] blends highest to lowest.
    float ShapedPitch(float pitchValue) const;

    void VisitFields(FieldVisitor& v);
};

}  // namespace lr
