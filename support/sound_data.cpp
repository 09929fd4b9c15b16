/*
 * Turns a caller's volume and pitch values into played ones through curves, and lists the record's
 * fields with their authored limits.
 */
#include "support/sound_data.hpp"

namespace lr {

float SoundData::ShapedVolume(float volValue) const {
    // The clamp keeps a curve that overshoots within the range. From 0.2 to 0.8, a factor of 0.5
    // gives 0.5.
    return minVolume + (maxVolume - minVolume) * Clamp01(volumeCurve.Evaluate(volValue));
}

// With highest 1.2 and lowest 0.8, a factor of 0.25 gives 1.1.
float SoundData::ShapedPitch(float pitchValue) const {
    // Factor 0 is the highest pitch and 1 the lowest: bigger values sound deeper.
    return highestPitch + (lowestPitch - highestPitch) * Clamp01(pitchCurve.Evaluate(pitchValue));
}

void SoundData::VisitFields(FieldVisitor& v) {
    Visit(v, "effect", effect);
    Visit(v, "clip", clip);
    Visit(v, "volumeCurve", volumeCurve);
    Visit(v, "pitchCurve", pitchCurve);
    Visit(v, "highestPitch", highestPitch, InRange(-3.0, 3.0));
    Visit(v, "lowestPitch", lowestPitch, InRange(-3.0, 3.0));
    Visit(v, "defaultVolume", defaultVolume, InRange(0.0, 1.0));
    Visit(v, "minVolume", minVolume, InRange(0.0, 1.0));
    Visit(v, "maxVolume", maxVolume, InRange(0.0, 1.0));
    Visit(v, "sourceIdx", sourceIdx);
}

}  // namespace lr
